#include <cstdlib>
#include <map>

#include <unistd.h>

#include "base/diagnostics.h"
#include "base/hash.h"
#include "service/service.h"

using namespace tobrin;

// The first byte picks the endpoint, and the rest is its body. That is signed properly, to get past the door.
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
  static service::Service service({folder, folder, [](std::string_view) { return "xy"; }});
  static const DiagnosticListener failsOnErrors([](const Diagnostic&) { std::abort(); });
  static std::string nonce;
  if (size == 0) return 0;

  const std::string path = kPaths[data[0] % kPaths.size()];
  const std::string text(data + 1, data + size);
  service.Handle({.path = path, .body = text});
  service.Handle({.method = "GET", .path = "/bundles/" + text});
  service.Handle({.method = "GET", .path = "/crosspromotion/" + text});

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
  body.Set("nonceValue", nonce);
  body.Set("context", Hashtable{{"deviceUid", "ab"}});
  service::Request request{.path = path, .body = WriteJson(body)};
  request.headers["x-cloud-signature"] = ToHex(HmacSha256("ax" + nonce + "by", path + request.body));
  nonce = ParseJson(service.Handle(request).body)["nonce"]["value"].TryString().value_or(nonce);

  // The gift links' two endpoints read every body too, so that adding them moved no seed to another path.
  const std::string giftPath = data[0] % 2 ? "/game/v1/engagement-reward/claim" : "/game/v1/engagement-reward/get";
  body.Set("nonceValue", nonce);
  service::Request gift{.path = giftPath, .body = WriteJson(body)};
  gift.headers["x-cloud-signature"] = ToHex(HmacSha256("ax" + nonce + "by", giftPath + gift.body));
  nonce = ParseJson(service.Handle(gift).body)["nonce"]["value"].TryString().value_or(nonce);

  // The endpoints that came later, on a table of their own for the same reason: support's conversation, and those that
  // a user signs, which a device's signature gets no farther than the door.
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
  const std::string laterPath = kLaterPaths[data[0] % kLaterPaths.size()];
  body.Set("nonceValue", nonce);
  service::Request later{.path = laterPath, .body = WriteJson(body)};
  later.headers["x-cloud-signature"] = ToHex(HmacSha256("ax" + nonce + "by", laterPath + later.body));
  nonce = ParseJson(service.Handle(later).body)["nonce"]["value"].TryString().value_or(nonce);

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
