#include <cstdlib>
#include <map>

#include <unistd.h>

#include "base/diagnostics.h"
#include "base/hash.h"
#include "base/text.h"
#include "service/service.h"

using namespace tobrin;

namespace {

// A device, and the one user signed in on it, signing as the game signs: the key is the signer's secret and the shared
// one, each split in half, around the nonce. The user signs in with the stand-in Apple sign-in, listing its friends.
class Caller {
 public:
  Caller(service::Service& service, std::string device, std::string appleId, ArrayList friendIds = {})
      : service(service), device(std::move(device)), appleId(std::move(appleId)), friendIds(std::move(friendIds)) {
    // As a new client does, the first request only learns a nonce; the second registers the device.
    for (int attempt = 0; attempt < 2; ++attempt) {
      Send("/devices/v1/create-or-update", Hashtable{{"device", Hashtable{{"uid", this->device}}}}, false);
    }
    SignIn();
  }

  // Sends the body to the path, in the context that it brings, with the fuzzer's device. Where that context names a
  // user, it names the fuzzer's, as a signed-in game's does, and the user signs what a user signs. An earlier input may
  // have signed the user out, deleted it or signed in another, so the user signs in again before each such request.
  std::string Send(const std::string& path, Hashtable body) {
    const bool asUser = body["context"]["userId"].TryString().has_value();
    if (asUser) SignIn();
    return Send(path, std::move(body), asUser);
  }

  // Sends the body in the user's context, whatever context it brings, signed in again first.
  std::string SendAsUser(const std::string& path, Hashtable body) {
    SignIn();
    return Send(path, std::move(body), true);
  }

  const std::string& UserId() const { return userId; }

 private:
  static constexpr std::string_view kGameSecret = "xy";

  // The paths that the game sends as a `UserRequest`.
  static bool UserSigns(std::string_view path) {
    constexpr std::array kUserPaths{"/game/v1/user-settings/get",         "/game/v1/user-settings/create",
                                    "/game/v1/user-settings/update",      "/game/v2/user-settings/patch",
                                    "/game/v1/user-settings/get-friends", "/game/v1/leaderboards/submit",
                                    "/game/v1/leaderboards/get",          "/users/v1/logout-from-device"};
    return std::ranges::find(kUserPaths, path) != kUserPaths.end();
  }

  std::string Send(const std::string& path, Hashtable body, bool asUser) {
    Hashtable context = body["context"].TryMap().value_or(Hashtable()).Clone();
    context.Set("deviceUid", device);
    if (asUser) context.Set("userId", userId);
    body.Set("context", context);
    body.Set("nonceValue", nonce);
    service::Request request{.path = path, .body = WriteJson(body)};
    request.headers["x-cloud-signature"] =
        ToHex(HmacSha256(Key(asUser && UserSigns(path) ? secret : device), path + request.body));
    const std::string answer = service.Handle(request).body;
    nonce = ParseJson(answer)["nonce"]["value"].TryString().value_or(nonce);
    return answer;
  }

  std::string Key(std::string_view signer) const {
    const size_t half = signer.size() / 2;
    return fmt::format("{}{}{}{}{}", signer.substr(0, half), kGameSecret.substr(0, 1), nonce, signer.substr(half),
                       kGameSecret.substr(1));
  }

  void SignIn() {
    // The stand-in Apple sign-in's token, signed with the secret that every constant of this fuzzer has.
    const std::string claims = ToBase64(WriteJson(Hashtable{{"sub", appleId}, {"exp", int64_t{4102444800}}}));
    const std::string token = "apple-stand-in." + claims + "." + ToHex(HmacSha256(kGameSecret, claims));
    const Hashtable account{{"accountType", "apple"},
                            {"externalId", appleId},
                            {"accessToken", token},
                            {"displayName", "Fuzz"},
                            {"friendIds", friendIds}};
    const JsonValue user = ParseJson(Send("/users/v4/create-or-update", Hashtable{{"user", account}}, false))["user"];
    userId = user["_id"].TryString().value_or(userId);
    secret = user["authSecret"].TryString().value_or(secret);
  }

  service::Service& service;
  const std::string device;
  const std::string appleId;
  const ArrayList friendIds;
  std::string nonce;
  std::string userId;
  std::string secret;
};

// The friend writes its saved game with the body's tables, over the version that it last saw, as its game would: a
// first record, a patch where the body sets or unsets paths, and otherwise the whole record.
void WriteFriendsSavedGame(Caller& friendOfPlayer, Hashtable body) {
  Hashtable context = body["context"].TryMap().value_or(Hashtable()).Clone();
  if (!context.Contains("versionName")) context.Set("versionName", "3.4.0");
  body.Set("context", context);
  const JsonValue stored = ParseJson(friendOfPlayer.SendAsUser("/game/v1/user-settings/get", {{"context", context}}));
  const std::optional<int> version = stored["userSettings"]["version"].TryInt();
  if (!version) {
    friendOfPlayer.SendAsUser("/game/v1/user-settings/create", body);
  } else if (body.Contains("set") || body.Contains("unset")) {
    body.Set("version", *version);
    friendOfPlayer.SendAsUser("/game/v2/user-settings/patch", body);
  } else {
    if (const auto record = body["userSettings"].TryMap()) {
      Hashtable versioned = record->Clone();
      versioned.Set("version", *version);
      body.Set("userSettings", versioned);
    }
    friendOfPlayer.SendAsUser("/game/v1/user-settings/update", body);
  }
}

// The player's friends, as get-friends lists them: the one friend who signed in, each public table a table.
void ReadFriends(Caller& player, const Caller& friendOfPlayer) {
  const JsonValue answer = ParseJson(player.SendAsUser("/game/v1/user-settings/get-friends", {}));
  const auto friends = answer["friends"].TryList();
  if (!friends || friends->size() != 1 || (*friends)[0]["_id"].TryString() != friendOfPlayer.UserId()) std::abort();
  for (const JsonValue& settings : answer["settings"].TryList().value_or(ArrayList())) {
    if (settings["userId"].TryString() != friendOfPlayer.UserId() || !settings["publicSettings"].IsMap()) std::abort();
  }
}

}  // namespace

// The first byte picks the endpoint, and the rest is its body. That is signed properly, to get past the door: by the
// device, or by its signed-in user where the body's context names a user.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A seed's first character picks its path: tests/fuzz/service/requests/ follows this order.
  constexpr std::array kPaths{"/devices/v1/create-or-update",
                              "/users/v4/create-or-update",
                              "/users/v2/delete",
                              "/game/v3/configuration/get",
                              "/game/v1/asset-bundles/get",
                              "/game/v3/scheduled-features/get",
                              "/game/v1/tournament/status",
                              "/game/v1/tournament/join",
                              "/game/v1/tournament/submit",
                              "/game/v1/tournament/get",
                              "/game/v1/tournament/present",
                              "/game/v1/leaderboards/submit",
                              "/game/v1/leaderboards/get",
                              "/game/v2/star-tournament/join",
                              "/game/v1/star-tournament/status",
                              "/game/v2/star-tournament/submit-score",
                              "/game/v1/star-tournament/present",
                              "/game/v1/level-dash/join",
                              "/game/v1/level-dash/status",
                              "/game/v1/level-dash/submit-score",
                              "/game/v1/level-dash/reward-status",
                              "/profile/v1/get",
                              "/profile/v1/create",
                              "/profile/v1/update",
                              "/game/v1/user-settings/get",
                              "/game/v1/user-settings/create",
                              "/game/v2/user-settings/patch",
                              "/game/v1/user-settings/get-friends"};
  // A folder for each process: two runs of this fuzzer side by side would otherwise lock each other's database.
  static const auto folder =
      std::filesystem::temp_directory_path() / ("tobrin-fuzz-service-" + std::to_string(::getpid()));
  // What the bake made of the service's documents (tournaments, schedule, configuration), where tests/fuzz/run found
  // it.
  static const char* assets = std::getenv("TOBRIN_FUZZ_ASSETS");
  static service::Service service({folder, assets ? assets : folder, [](std::string_view) { return "xy"; }});
  static const DiagnosticListener failsOnErrors([](const Diagnostic&) { std::abort(); });
  static Caller caller = [] {
    // The cloud saves' door for clients older than the saved game's data.
    service.ReplaceDocument("Service/Compatibility", {{"minCompatibleVersion", "3.2.0"}});
    return Caller(service, "ab", "fuzz-player", ArrayList{"fuzz-friend"});
  }();
  // A friend of the player's on a device of its own, whose saved game's public table the player reads.
  static Caller friendOfPlayer(service, "cd", "fuzz-friend");
  if (size == 0) return 0;

  const std::string path = kPaths[data[0] % kPaths.size()];
  const std::string text(data + 1, data + size);
  service.Handle({.path = path, .body = text});
  service.Handle({.method = "GET", .path = "/bundles/" + text});
  service.Handle({.method = "GET", .path = "/crosspromotion/" + text});
  service.Handle(
      {.method = "GET", .path = data[0] % 2 ? "/legal/tos.html" : "/legal/privacy.html", .query = {{"q", text}}});

  // The cross-promotion ad server has a door of its own.
  constexpr std::array kAdServerPaths{"/api/ad/config-v3", "/api/ad/interstitial/request-v3",
                                      "/api/ad/rewarded/request-v3"};
  const std::string adPath = kAdServerPaths[data[0] % kAdServerPaths.size()];
  service.Handle({.path = adPath,
                  .headers = {{"x-quorvel-secret-id", "quorvel"},
                              {"x-client", "true"},
                              {"x-quorvel-signature", ToHex(HmacSha256("xy", adPath + text))}},
                  .body = text});

  Hashtable body = ParseJson(text).TryMap().value_or(Hashtable{{"device", Hashtable{{"uid", "ab"}}}});
  caller.Send(path, body);

  // The gift links' two endpoints read every body too, so that adding them moved no seed to another path.
  caller.Send(data[0] % 2 ? "/game/v1/engagement-reward/claim" : "/game/v1/engagement-reward/get", body);

  // The endpoints that came later, on a table of their own for the same reason: support's conversation, and two more
  // that a user signs.
  constexpr std::array kLaterPaths{"/game/v1/user-support-conversations/submit",
                                   "/game/v1/user-support-conversations/get-all",
                                   "/game/v1/user-support-conversations/check-unread",
                                   "/game/v1/user-support-conversations/set-conversation-read",
                                   "/game/v1/user-support-conversations/claim-all-attachments",
                                   "/game/v1/user-support-conversations/claim-attachments",
                                   "/game/v1/user-support-conversations/apply-backup",
                                   "/game/v1/user-support-conversations/dismiss-backup",
                                   "/game/v1/user-support-conversations/generate-partial-upload-request",
                                   "/users/v1/logout-from-device",
                                   "/game/v1/user-settings/update"};
  caller.Send(kLaterPaths[data[0] % kLaterPaths.size()], body);

  // The friends' tables: the friend saves the body as its saved game, and the player reads it back among its friends'.
  WriteFriendsSavedGame(friendOfPlayer, body);
  ReadFriends(caller, friendOfPlayer);

  // And the doors that are not the game's: analytics, crash reports, push, the social network, support's file storage,
  // the saved-game backup and the ad tracker. Each gets the headers that its callers send, the body's texts as form
  // fields and query, and the body's "path" (or, for a GET, the whole text) after its path.
  struct Route {
    const char* method;
    const char* path;
  };
  constexpr std::array kRoutes{Route{"POST", "/collect/v3/"},
                               Route{"POST", "/staging/count/v1/"},
                               Route{"POST", "/logs"},
                               Route{"POST", "/push/v1/players"},
                               Route{"POST", "/push/v1/poll"},
                               Route{"POST", "/push/v1/notifications"},
                               Route{"GET", "/graph/"},
                               Route{"POST", "/graph/"},
                               Route{"DELETE", "/graph/"},
                               Route{"POST", "/storage/support/"},
                               Route{"GET", "/storage/support/"},
                               Route{"POST", "/save"},
                               Route{"GET", "/tracker/click/"},
                               Route{"GET", "/pictures/"}};
  const Route& route = kRoutes[data[0] % kRoutes.size()];
  std::map<std::string, std::string> fields;
  for (const auto& [key, value] : body) {
    if (const auto field = value.TryString()) fields.emplace(key, *field);
  }
  const std::string suffix = body["path"].TryString().value_or(std::string_view(route.method) == "GET" ? text : "");
  service.Handle({.method = route.method,
                  .path = route.path + suffix,
                  .query = fields,
                  .headers = {{"app-secret", "xy"},
                              {"install-id", "ab"},
                              {"authorization", "Basic xy"},
                              {"content-type", "application/json"}},
                  .body = text,
                  .form = fields});
  return 0;
}
