#include <cstdlib>

#include "base/diagnostics.h"
#include "base/hash.h"
#include "service/service.h"

using namespace tobrin;

// The first byte picks the endpoint, and the rest is its body. That is signed properly, to get past the door.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Twelve, so that the digits of the first seeds keep picking the endpoints they were written for.
  constexpr std::array kPaths{"/devices/v1/create-or-update",
                              "/users/v4/create-or-update",
                              "/users/v2/delete",
                              "/game/v3/configuration/get",
                              "/game/v1/asset-bundles/get",
                              "/game/v3/scheduled-features/get",
                              "/profile/v1/get",
                              "/profile/v1/create",
                              "/profile/v1/update",
                              "/game/v1/user-settings/get",
                              "/game/v1/user-settings/create",
                              "/game/v2/user-settings/patch"};
  static const auto folder = std::filesystem::temp_directory_path() / "tobrin-fuzz-service";
  static service::Service service({folder, folder, [](std::string_view) { return "xy"; }});
  static const DiagnosticListener failsOnErrors([](const Diagnostic&) { std::abort(); });
  static std::string nonce;
  if (size == 0) return 0;

  const std::string path = kPaths[data[0] % kPaths.size()];
  const std::string text(data + 1, data + size);
  service.Handle({.path = path, .body = text});
  service.Handle({.method = "GET", .path = "/bundles/" + text});

  Hashtable body = ParseJson(text).TryMap().value_or(Hashtable{{"device", Hashtable{{"uid", "ab"}}}});
  body.Set("nonceValue", nonce);
  body.Set("context", Hashtable{{"deviceUid", "ab"}});
  service::Request request{.path = path, .body = WriteJson(body)};
  request.headers["x-cloud-signature"] = ToHex(HmacSha256("ax" + nonce + "by", path + request.body));
  nonce = ParseJson(service.Handle(request).body)["nonce"]["value"].TryString().value_or(nonce);
  return 0;
}
