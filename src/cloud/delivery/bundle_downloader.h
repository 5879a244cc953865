#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/event.h"
#include "base/ordered_map.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "engine/assets/asset_bundle.h"
#include "platform/analytics/analytics.h"

namespace tobrin::cloud {

struct AssetBundleInfo {
  static void Describe(TypeBuilder<AssetBundleInfo>& type);
  // The address with what may not stand in a URI escaped, its reserved characters kept: what downloads and the cache
  // go by.
  std::string EscapedUrl() const;

  std::string Url;
  std::string Filename;
  std::string UpdatedAt;
  std::string ExternalId;  // only for analytics
};

using AssetBundleList = OrderedMap<std::string, AssetBundleInfo>;

// The bundles that the service offers this player, by name.
class IAvailableAssetBundleHandler {
 public:
  virtual ~IAvailableAssetBundleHandler() = default;

  // It is replaced only when the map or a level loads: look again after a yield.
  virtual const AssetBundleList& AvailableAssetBundles() const = 0;

  Event<const AssetBundleList&> AvailableAssetBundlesUpdated;
};

struct DownloadResult {
  bool Success() const { return error.empty() && assetBundle; }

  std::shared_ptr<AssetBundle> assetBundle;
  std::string error;
};

using ProgressCallback = std::function<void(float fraction)>;

// Gets bundles through the engine's cache, one attempt a call. The id names the bundle in analytics; without one the
// list of available bundles is asked.
class IAssetBundleDownloader {
 public:
  virtual ~IAssetBundleDownloader() = default;

  virtual bool IsAssetBundleCached(const std::string& url) const = 0;
  virtual Routine DownloadAssetBundle(std::string url, std::string id, EnumeratorResult<DownloadResult> result,
                                      ProgressCallback onProgress = nullptr) = 0;
  Routine DownloadAssetBundle(std::string url, EnumeratorResult<DownloadResult> result,
                              ProgressCallback onProgress = nullptr) {
    return DownloadAssetBundle(std::move(url), "", std::move(result), std::move(onProgress));
  }
  // At once, and only from the cache.
  virtual DownloadResult LoadAssetBundle(const std::string& url, const std::string& id = "") = 0;
};

class AssetBundleDownloader final : public Object, public IAssetBundleDownloader {
 public:
  AssetBundleDownloader(IAnalytics& analytics, const IAvailableAssetBundleHandler& availability)
      : analytics(analytics), availability(availability) {}

  using IAssetBundleDownloader::DownloadAssetBundle;
  bool IsAssetBundleCached(const std::string& url) const override;
  Routine DownloadAssetBundle(std::string url, std::string id, EnumeratorResult<DownloadResult> result,
                              ProgressCallback onProgress) override;
  DownloadResult LoadAssetBundle(const std::string& url, const std::string& id = "") override;

 private:
  std::string AnalyticsId(const std::string& url, const std::string& id) const;

  IAnalytics& analytics;
  const IAvailableAssetBundleHandler& availability;
};

}  // namespace tobrin::cloud
