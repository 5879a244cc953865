/*
 * Registers devices and settles which of them owns a push registration. CreateOrUpdate runs the
 * checks, counts the write in device_writes and then stores the facts as JSON in one row for each
 * uid. DeviceOfPushPlayer and PushPlayerOf read the registration back out of that JSON, so
 * ownership has no table of its own and follows from the stored records.
 */
#include <fmt/format.h>

#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

namespace tobrin::service {
namespace {

// A loopback address lies in no country.
constexpr std::string_view kUnknownCountry = "ZZ";

// A record holds a few short facts; the game registers again only when one of them changes, or after 30 days.
constexpr size_t kMaxRecordBytes = 4096;
constexpr int kMaxRecordsAnHour = 60;
// New devices from one address, such as a household's or a test bench's.
constexpr int kMaxNewDevicesAnHour = 1000;
constexpr int64_t kHour = 3600;

// Counts one more write of that kind by whom, and refuses it past the most that an hour allows.
void CountWrite(Call& call, std::string_view kind, const std::string& by, int most, std::string_view refusal) {
  const int64_t now = call.service.Now();
  // Dropping what is older than an hour first lets the count below go without a time condition.
  call.database.Run("DELETE FROM device_writes WHERE kind = ? AND by = ? AND at <= ?", {kind, by, now - kHour});
  const int recent =
      call.database.FindOne("SELECT COUNT(*) AS count FROM device_writes WHERE kind = ? AND by = ?", {kind, by})
          ->At("count")
          .AsInt();
  // With a limit of 60, the 60th write finds 59 rows and passes, and the 61st is refused. The
  // refused write adds no row of its own.
  if (recent >= most) throw Refusal(Code::DataNotAllowed, std::string(refusal));
  call.database.Run("INSERT INTO device_writes VALUES (?, ?, ?)", {kind, by, now});
}

// A device may name only a push registration that no other device has named before it.
void CheckPushPlayer(Call& call, const JsonValue& named) {
  // A null means that the device names no registration, just as an empty text does.
  const std::string player = named.IsNull() ? "" : named.AsString();
  if (player.empty()) return;
  const auto owner = DeviceOfPushPlayer(call.database, player);
  // A device that registers for the first time has no row yet, so a registration with an owner is
  // another's by definition.
  const auto device = call.database.FindOne("SELECT id FROM devices WHERE uid = ?", {call.deviceUid});
  if (owner && (!device || *owner != device->At("id").AsString())) {
    throw Refusal(Code::DataNotAllowed, "That push registration is another device's.");
  }
}

Hashtable CreateOrUpdate(Call& call) {
  const Hashtable facts = call.body["device"].AsMap();
  if (facts["uid"].AsString() != call.deviceUid) throw Refusal(Code::DataNotAllowed, "That is another device.");
  // The size is measured on the JSON as it will be stored, not as it was sent.
  const std::string record = WriteJson(facts);
  if (record.size() > kMaxRecordBytes) {
    throw Refusal(Code::InvalidOrMissingDataInBody,
                  fmt::format("A device record has at most {} bytes.", kMaxRecordBytes));
  }
  CheckPushPlayer(call, facts["gameThriveId"]);
  CountWrite(call, "record", call.deviceUid, kMaxRecordsAnHour, "This device has registered too often this hour.");
  // This must be asked before the INSERT below, after which the row exists in either case.
  const bool isNew = !call.database.FindOne("SELECT 1 FROM devices WHERE uid = ?", {call.deviceUid});
  // Without an address there is nobody to count against; an empty one would make all such devices
  // share one limit.
  if (isNew && !call.address.empty()) {
    CountWrite(call, "new", call.address, kMaxNewDevicesAnHour, "Too many new devices came from there this hour.");
  }
  // For a known uid only the facts change: the two new ids are discarded, and RETURNING hands back
  // the id and install id of the first registration.
  const Hashtable device = *call.database.FindOne(
      "INSERT INTO devices VALUES (?, ?, ?, ?) ON CONFLICT (uid) DO UPDATE SET facts = excluded.facts RETURNING *",
      {NewId(), call.deviceUid, NewId(), record});
  return {{"device", Hashtable{{"_id", device["id"]},
                               {"installId", device["install"]},
                               {"pushEnabled", facts["pushEnabled"].TryBool().value_or(true)},
                               {"countryCode", kUnknownCountry}}}};
}

}  // namespace

std::optional<std::string> DeviceOfPushPlayer(Database& database, const std::string& player) {
  // Should several records name the player, the oldest row wins. A device that registers with
  // another player gives up the former one, as only its current facts are searched.
  const auto first = database.FindOne(
      "SELECT id FROM devices WHERE json_extract(facts, '$.gameThriveId') = ? ORDER BY rowid LIMIT 1", {player});
  return first ? std::optional(first->At("id").AsString()) : std::nullopt;
}

std::optional<std::string> PushPlayerOf(Database& database, const std::string& device) {
  const auto row =
      database.FindOne("SELECT json_extract(facts, '$.gameThriveId') AS player FROM devices WHERE id = ?", {device});
  const auto player = row ? (*row)["player"].TryString() : std::nullopt;
  // Naming a player is not enough: the device must also be the one that the lookup finds as its
  // owner.
  if (!player || player->empty() || DeviceOfPushPlayer(database, *player) != device) return std::nullopt;
  return player;
}

void AddDeviceEndpoints(Service& service) {
  service.database.Run("CREATE TABLE IF NOT EXISTS devices (id TEXT PRIMARY KEY, uid TEXT UNIQUE, install, facts)");
  // The expression has to match the one in DeviceOfPushPlayer for SQLite to use the index.
  service.database.Run(
      "CREATE INDEX IF NOT EXISTS devices_by_push_player ON devices (json_extract(facts, '$.gameThriveId'))");
  service.database.Run("CREATE TABLE IF NOT EXISTS device_writes (kind TEXT, by TEXT, at INTEGER)");
  service.database.Run("CREATE INDEX IF NOT EXISTS device_writes_by_whom ON device_writes (kind, by)");
  AddGameEndpoint(service, "/devices/v1/create-or-update", Signer::NewDevice, CreateOrUpdate);
}

}  // namespace tobrin::service
