#include <ranges>

#include "base/hash.h"
#include "base/text.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kAppleTokenPrefix = "apple-stand-in.";
constexpr size_t kMaxFriends = 5000;
constexpr size_t kMaxExternalId = 256;

// A token of the stand-in Apple sign-in: "apple-stand-in.BODY.SIGNATURE", whose body is the base64 of
// {"sub": Apple ID, "exp": unix time} and whose signature is the hex HMAC-SHA256 of the body with the stand-in's
// secret.
void CheckAppleToken(const Call& call, const std::string& token, const std::string& externalId) {
  const auto refuse = [](const std::string& why) { throw Refusal(Code::InvalidAccessToken, why); };
  if (!token.starts_with(kAppleTokenPrefix)) refuse("That is not an Apple identity token.");
  const std::string_view rest = std::string_view(token).substr(kAppleTokenPrefix.size());
  const size_t dot = rest.find('.');
  if (dot == std::string_view::npos) refuse("The Apple identity token is malformed.");
  const std::string_view body = rest.substr(0, dot);
  const std::optional<std::string> signature = FromHex(rest.substr(dot + 1));
  const std::string secret = call.service.settings.constant("STAND_IN_APPLE_SECRET");
  if (!signature || !SecretsEqual(*signature, HmacSha256(secret, body))) refuse("The Apple identity token is forged.");
  const std::optional<std::string> claimsText = FromBase64(body);
  const std::optional<Hashtable> claims = claimsText ? ParseJson(*claimsText).TryMap() : std::nullopt;
  if (!claims) refuse("The Apple identity token is malformed.");
  if ((*claims)["sub"].TryString() != externalId) refuse("The Apple identity token names another Apple ID.");
  if ((*claims)["exp"].TryLong().value_or(0) <= call.service.Now()) refuse("The Apple identity token has expired.");
}

// The stand-in social network must have issued the token to that account, and not revoked it.
void CheckSocialNetworkToken(Call& call, const std::string& token, const std::string& externalId) {
  const std::optional<std::string> owner = SocialNetworkAccountOf(call.service, token);
  if (!owner) throw Refusal(Code::InvalidAccessToken, "The social network does not know that token.");
  if (*owner != externalId) throw Refusal(Code::InvalidAccessToken, "The token belongs to another account.");
}

void CheckAccessToken(Call& call, const std::string& accountType, const std::string& token,
                      const std::string& externalId) {
  if (accountType == "apple") return CheckAppleToken(call, token, externalId);
  if (accountType == "facebook") return CheckSocialNetworkToken(call, token, externalId);
  // No other sign-in provider issues tokens here, so none of another kind can be checked.
  throw Refusal(Code::InvalidAccessToken, "That kind of account cannot sign in here.");
}

// The name that others see in standings and friends lists, held to a profile name's length.
std::string DisplayName(const Hashtable& account) {
  const std::string name = account["displayName"].IsNull() ? "" : account["displayName"].AsString();
  if (CountCodePoints(name) > kMaxPlayerName) {
    throw Refusal(Code::InvalidOrMissingDataInBody, "A display name has at most 20 characters.");
  }
  return name;
}

// A "facebook" account keeps only those friends that the network says it has, and any other no more than a social
// network lets anyone have.
ArrayList FriendIds(Call& call, const std::string& accountType, const std::string& externalId, const JsonValue& sent) {
  const ArrayList listed = sent.TryList().value_or(ArrayList());
  if (accountType != "facebook") {
    if (listed.size() > kMaxFriends) throw Refusal(Code::InvalidOrMissingDataInBody, "That is too many friends.");
    return ArrayList::From(listed | std::views::filter([](const JsonValue& id) {
                             return id.IsString() && id.AsString().size() <= kMaxExternalId;
                           }));
  }
  const std::vector<std::string> friends = SocialNetworkFriendsOf(call.service, externalId);
  ArrayList kept;
  for (const JsonValue& id : listed) {
    if (id.IsString() && (std::ranges::find(friends, id.AsString()) != std::ranges::end(friends))) kept.Add(id);
  }
  return kept;
}

Hashtable SignOut(Call& call) {
  call.database.Run("UPDATE sign_ins SET current = 0 WHERE device = ?", {call.deviceId});
  return {};
}

Hashtable CreateOrUpdate(Call& call) {
  const Hashtable account = call.body["user"].AsMap();
  const std::string externalId = account["externalId"].AsString();
  if (externalId.empty()) throw Refusal(Code::InvalidOrMissingDataInBody, "No account is named.");
  const std::string name = DisplayName(account);
  CheckAccessToken(call, account["accountType"].AsString(), account["accessToken"].TryString().value_or(""),
                   externalId);

  const Hashtable user = *call.database.FindOne(
      "INSERT INTO users VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (account_type, external_id) "
      "DO UPDATE SET name = iif(excluded.name = '', users.name, excluded.name), friends = excluded.friends "
      "RETURNING *",
      {NewId(), account["accountType"].AsString(), account["externalId"], NewId() + NewId(), name,
       FriendIds(call, account["accountType"].AsString(), externalId, account["friendIds"])});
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
  // Its sign-ins go with it, and so does its save game.
  call.database.Run("DELETE FROM sign_ins WHERE user = ?", {user});
  call.database.Run("DELETE FROM profiles WHERE user = ?", {user});
  call.database.Run("DELETE FROM user_settings WHERE user = ?", {user});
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
