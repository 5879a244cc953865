#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

namespace tobrin::service {
namespace {

// A loopback address lies in no country.
constexpr std::string_view kUnknownCountry = "ZZ";

Hashtable CreateOrUpdate(Call& call) {
  const Hashtable facts = call.body["device"].AsMap();
  if (facts["uid"].AsString() != call.deviceUid) throw Refusal(Code::DataNotAllowed, "That is another device.");
  const Hashtable device = *call.database.FindOne(
      "INSERT INTO devices VALUES (?, ?, ?, ?) ON CONFLICT (uid) DO UPDATE SET facts = excluded.facts RETURNING *",
      {NewId(), call.deviceUid, NewId(), facts});
  return {{"device", Hashtable{{"_id", device["id"]},
                               {"installId", device["install"]},
                               {"pushEnabled", facts["pushEnabled"].TryBool().value_or(true)},
                               {"countryCode", kUnknownCountry}}}};
}

}  // namespace

void AddDeviceEndpoints(Service& service) {
  service.database.Run("CREATE TABLE IF NOT EXISTS devices (id TEXT PRIMARY KEY, uid TEXT UNIQUE, install, facts)");
  AddGameEndpoint(service, "/devices/v1/create-or-update", Signer::NewDevice, CreateOrUpdate);
}

}  // namespace tobrin::service
