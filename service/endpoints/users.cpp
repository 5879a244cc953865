#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

namespace tobrin::service {
namespace {

// TODO(accounts): ask the stand-in sign-in providers whether the token is theirs, and whose it is.
void CheckAccessToken(const std::string& token) {
  if (token.empty() || token.starts_with("expired")) throw Refusal(Code::InvalidAccessToken, "The token has expired.");
}

Hashtable SignOut(Call& call) {
  call.database.Run("UPDATE sign_ins SET current = 0 WHERE device = ?", {call.deviceId});
  return {};
}

Hashtable CreateOrUpdate(Call& call) {
  const Hashtable account = call.body["user"].AsMap();
  CheckAccessToken(account["accessToken"].TryString().value_or(""));
  if (account["externalId"].AsString().empty()) throw Refusal(Code::InvalidOrMissingDataInBody, "No account is named.");

  const Hashtable user = *call.database.FindOne(
      "INSERT INTO users VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account_type, external_id) "
      "DO UPDATE SET name = excluded.name, friends = excluded.friends RETURNING *",
      {NewId(), account["accountType"].AsString(), account["externalId"], NewId() + NewId(),
       account["displayName"].TryString().value_or(""), account["friendIds"].TryList().value_or(ArrayList())});
  SignOut(call);
  call.database.Run("INSERT OR REPLACE INTO sign_ins VALUES (?, ?, 1)", {user["id"], call.deviceId});
  return {{"user", Hashtable{{"_id", user["id"]},
                             {"externalId", user["external_id"]},
                             {"displayName", user["name"]},
                             {"accountType", user["account_type"]},
                             {"authSecret", user["secret"]},
                             {"pushEnabled", account["pushEnabled"].TryBool().value_or(true)}}}};
}

// Signed by the device, because the player may have signed out first.
Hashtable Delete(Call& call) {
  const std::string user = call.body["userId"].AsString();
  if (!call.database.FindOne("SELECT 1 FROM sign_ins WHERE user = ? AND device = ?", {user, call.deviceId})) {
    throw Refusal(Code::DataNotAllowed, "That user has never signed in on this device.");
  }
  call.database.Run("DELETE FROM users WHERE id = ?", {user});
  return {};
}

}  // namespace

void AddUserEndpoints(Service& service) {
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS users (id TEXT PRIMARY KEY, account_type TEXT, external_id TEXT, secret, name, "
      "friends, UNIQUE (account_type, external_id))");
  service.database.Run(
      "CREATE TABLE IF NOT EXISTS sign_ins (user TEXT REFERENCES users ON DELETE CASCADE, "
      "device TEXT REFERENCES devices, current, PRIMARY KEY (user, device))");
  AddGameEndpoint(service, "/users/v4/create-or-update", Signer::Device, CreateOrUpdate);
  AddGameEndpoint(service, "/users/v1/logout-from-device", Signer::User, SignOut);
  AddGameEndpoint(service, "/users/v2/delete", Signer::Device, Delete);
}

}  // namespace tobrin::service
