#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "cloud/delivery/automatic_bundles.h"
#include "engine/assets/asset_bundle.h"
#include "platform/analytics/analytics.h"

namespace tobrin::map {

// What a bundle request hands back: an error text or none, and the loaded bundle or none.
using MapBundleCallback = std::function<void(std::optional<std::string> error, std::shared_ptr<engine::AssetBundle>)>;

// Map content that is downloaded: element templates in bundles of their own ("assetBundleElement_" + template name)
// and big tile pictures (a bundle per picture, named after it).
class IMapAssetBundles {
 public:
  virtual ~IMapAssetBundles() = default;
  virtual void AcquireAssetBundle(const std::string& prefabName) = 0;
  virtual void ReleaseAssetBundle(const std::string& prefabName) = 0;
  virtual bool IsAssetBundleElementCached(const std::string& assetBundleName) = 0;
  // Run in the caller's fiber; a caller whose fiber is terminated is not called back.
  virtual Routine DownloadAssetBundleElement(std::string assetBundleName, MapBundleCallback callback) = 0;
  virtual Routine DownloadBigMapSegment(std::string imageName, MapBundleCallback callback) = 0;
};

// Keeps each element bundle loaded while map elements use it, and unloads it with everything taken from it when the
// last one lets it go. One download of each kind runs at a time.
class MapAssetBundles : public Object, public IMapAssetBundles {
 public:
  static constexpr std::string_view ASSET_BUNDLE_ELEMENT_PREFIX = "assetBundleElement_";

  explicit MapAssetBundles(IAnalytics& analytics) : analytics(analytics) {}

  void AcquireAssetBundle(const std::string& prefabName) override { ChangeReferenceCount(prefabName, 1); }
  void ReleaseAssetBundle(const std::string& prefabName) override { ChangeReferenceCount(prefabName, -1); }
  // The users of a loaded element bundle, or none when it is not loaded.
  std::optional<int> ReferenceCount(const std::string& name) const;

 protected:
  struct AssetBundleInfo {
    std::shared_ptr<engine::AssetBundle> assetBundle;
    int refCount = 0;
  };

  void ChangeReferenceCount(const std::string& name, int change);

  IAnalytics& analytics;
  std::map<std::string, AssetBundleInfo> uniqueAssetBundleElementPrefabs;
};

// The one the boot builds: it finds and fetches bundles through the automatic bundle system.
class MapAutomaticAssetBundleManager final : public MapAssetBundles {
 public:
  static void Describe(TypeBuilder<MapAutomaticAssetBundleManager>& type);

  MapAutomaticAssetBundleManager(std::shared_ptr<cloud::IExistenceQuerier> existenceQuerier,
                                 std::shared_ptr<cloud::IDownloadRequestFactory> requestFactory, IAnalytics& analytics);
  ~MapAutomaticAssetBundleManager() override;

  // The latest one made, while it lives.
  static MapAutomaticAssetBundleManager* Instance() { return instance; }

  bool IsAssetBundleElementCached(const std::string& assetBundleName) override;
  Routine DownloadAssetBundleElement(std::string assetBundleName, MapBundleCallback callback) override;
  Routine DownloadBigMapSegment(std::string imageName, MapBundleCallback callback) override;

 private:
  struct Pending;
  Routine Download(std::string name, bool element, std::shared_ptr<Pending> pending);

  std::shared_ptr<cloud::IExistenceQuerier> existenceQuerier;
  std::shared_ptr<cloud::IDownloadRequestFactory> requestFactory;
  bool bigMapSegmentRequestInProgress = false;
  bool mapViewElementRequestInProgress = false;
  static inline MapAutomaticAssetBundleManager* instance = nullptr;
};

// The service that map elements and tiles use; null when the boot made none.
IMapAssetBundles* CurrentMapAssetBundles();

}  // namespace tobrin::map
