#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/routine.h"
#include "engine/assets/asset_bundle.h"

namespace tobrin::engine {

class WebRequest;

// The downloaded bundles on the disk. A bundle is known by the file name at the end of its address, so a new version
// needs a new name, and a change of host needs no new download.
class BundleCache {
 public:
  // bundles/ in the data folder, unless a test has said otherwise.
  static std::filesystem::path Folder();
  static void SetFolder(std::filesystem::path folder);

  static bool IsCached(std::string_view url);
  // Null when it is not there. A damaged one is removed.
  static std::shared_ptr<AssetBundle> Load(std::string_view url);
  static void Remove(std::string_view url);
  static void Clear();

  // Directly in the folder, whatever the address holds.
  static std::filesystem::path FileFor(std::string_view url);
};

// The bundles among the game's own files, by file name.
namespace ShippedBundles {
// An address that BundleDownload answers without the network.
std::string UrlOf(std::string_view fileName);
// Null when there is none.
std::shared_ptr<AssetBundle> Load(std::string_view fileName);
}  // namespace ShippedBundles

// A bundle on its way from the cache, or else from its address and into the cache. Dropping it cancels it.
//
//   const auto download = BundleDownload::Start(url);
//   co_yield download;
//   if (!download->Error()) Use(download->Bundle());
class BundleDownload : public AsyncOperation {
 public:
  static std::shared_ptr<BundleDownload> Start(std::string url);
  explicit BundleDownload(std::string url);

  bool IsDone() const override;
  float Progress() const;

  // Once it is done, it has the one or the other.
  std::shared_ptr<AssetBundle> Bundle() const { return IsDone() ? outcome->bundle : nullptr; }
  std::optional<std::string> Error() const { return IsDone() ? outcome->error : std::nullopt; }
  // 0 for one that came from the cache.
  size_t BytesDownloaded() const { return IsDone() ? outcome->bytesDownloaded : 0; }

 private:
  struct Outcome {
    std::shared_ptr<AssetBundle> bundle;
    std::optional<std::string> error;
    size_t bytesDownloaded = 0;
  };

  Outcome Receive() const;

  std::string url;
  std::shared_ptr<WebRequest> request;
  mutable std::optional<Outcome> outcome;  // worked out when first asked for
};

}  // namespace tobrin::engine
