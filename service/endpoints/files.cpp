/*
 * Serves the asset folder's bundles and pictures over GET and lists the bundles for the game.
 * ListBundles has DescribeBundle put a digest of the content into each bundle's URL, and
 * SendListedBundle cuts it off again to find the file on disk. Each route ends in SendFile, which
 * checks the name before it builds a path.
 */
#include "base/files.h"

#include <cctype>
#include <cstring>
#include <limits>

#include "base/hash.h"
#include "service/endpoints/endpoints.h"
#include "service/game_api.h"

namespace tobrin::service {
namespace {

constexpr std::string_view kBundleFolder = "bundles";
constexpr std::string_view kPictureFolder = "Pictures";

bool IsPlainFileName(std::string_view name) {
  // strchr also finds the zero that ends its own string, so a NUL byte would pass as plain here;
  // the search for '\0' below keeps it out. With no slash allowed and no leading dot, a name such
  // as "../x" cannot leave its folder.
  const auto isPlain = [](unsigned char letter) { return std::isalnum(letter) || std::strchr("._-", letter); };
  return !name.empty() && !name.starts_with('.') && name.find('\0') == name.npos && std::ranges::all_of(name, isPlain);
}

Response SendFile(const Service& service, std::string_view folder, std::string_view name) {
  if (!IsPlainFileName(name)) return {.status = 400, .body = "That is no file name."};
  std::optional<std::string> bytes;
  service.Unlocked([&] { bytes = TryReadFile(service.settings.assetFolder / folder / name); });
  if (!bytes) return {.status = 404, .body = "There is no such file."};
  return {.contentType = name.ends_with(".png") ? "image/png" : "application/octet-stream", .body = *std::move(bytes)};
}

// The handler outlives this call: it copies the prefix but holds the service by reference and the
// folder as a view, so both must live as long as the route.
void ServeFolder(Service& service, const std::string& prefix, std::string_view folder) {
  service.Route("GET", prefix, [&service, prefix, folder](const Request& request) {
    return SendFile(service, folder, request.path.substr(prefix.size()));
  });
}

// The game never fetches a file name twice, so a listed bundle's starts with a digest of its content.
constexpr std::string_view kListedPrefix = "/bundles/";
constexpr size_t kDigestLength = 12;

Hashtable DescribeBundle(const Service& service, const std::string& source) {
  const std::string file = source + ".zip";
  const std::string digest = ToHex(Sha256(ReadFile(service.settings.assetFolder / kBundleFolder / file)));
  // The precision cuts the digest to 12 digits: source "cats" with a digest starting 3fa94c01b27e
  // is listed as "3fa94c01b27e-cats.zip".
  const std::string listedName = fmt::format("{:.{}}-{}", digest, kDigestLength, file);
  return {{"URL", fmt::format("{}{}{}", service.origin, kListedPrefix, listedName)},
          {"Filename", listedName},
          {"UpdatedAt", std::to_string(service.FirstStart())},
          {"ExternalId", digest.substr(0, 24)}};
}

Response SendListedBundle(const Service& service, const Request& request) {
  // Skips 9 + 12 + 1 = 22 characters, which leaves "cats.zip" of "/bundles/3fa94c01b27e-cats.zip".
  // A shorter path is clamped to an empty name, which SendFile answers with 400; substr would
  // throw past the end.
  const size_t nameStart = std::min(request.path.size(), kListedPrefix.size() + kDigestLength + 1);
  return SendFile(service, kBundleFolder, request.path.substr(nameStart));
}

Hashtable ListBundles(Call& call) {
  Hashtable bundles;
  for (const auto& [name, source] : call.service.Document("Service/Bundles")) {
    bundles.Set(name, DescribeBundle(call.service, source.AsString()));
  }
  // The list's own hash, which is never the 0 of a client that has none.
  const int version = (StringHash(WriteJson(bundles)) & std::numeric_limits<int>::max()) | 1;
  if (call.body["version"].AsInt() == version) return AlreadyLatestVersion();
  return {{"version", version}, {"assetBundles", bundles}};
}

}  // namespace

void AddFileEndpoints(Service& service) {
  AddGameEndpoint(service, "/game/v1/asset-bundles/get", Signer::Device, ListBundles);
  service.Route("GET", std::string(kListedPrefix), std::bind_front(SendListedBundle, std::cref(service)));
  ServeFolder(service, "/" + service.settings.constant("AUTOMATIC_ASSETBUNDLES_GAME_NAME") + "/", kBundleFolder);
  ServeFolder(service, "/pictures/", kPictureFolder);
}

}  // namespace tobrin::service
