#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "cloud/delivery/bundle_downloader.h"
#include "engine/scene/component.h"
#include "map/bundles/map_asset_bundles.h"
#include "platform/assets/singleton_asset.h"

namespace tobrin::map {

// Which bundles of pictures to fetch into the download cache ahead of time, from a completed level on.
class TextureStreamerSettings : public platform::SingletonAsset<TextureStreamerSettings> {
 public:
  static constexpr std::string_view kSingletonAssetPath = "Assets/Resources/TextureStreamerSettings.asset";
  struct TextureStreamerElement {
    static void Describe(TypeBuilder<TextureStreamerElement>& type);
    int cacheAtLevelNr = 0;
    std::string assetBundleName;
  };
  static void Describe(TypeBuilder<TextureStreamerSettings>& type);

  std::vector<TextureStreamerElement> assetBundlesToCacheAtLevelUnlock;
};

// Keeps bundles of pictures loaded while texture streamers show them, downloads one at a time, and fills the download
// cache ahead of time with the bundles that the settings list for the farthest completed level.
class TextureStreamerAssetBundleManager final : public Object {
 public:
  class IDataProvider {
   public:
    virtual ~IDataProvider() = default;
    virtual const cloud::IAvailableAssetBundleHandler& GetAssetBundleManager() const = 0;
    virtual int FarthestCompletedLevelHumanNumber() const = 0;
    virtual bool PendingDoUpdateAssetBundles() const = 0;
    virtual void SetPendingDoUpdateAssetBundles(bool pending) = 0;
  };

  static std::shared_ptr<TextureStreamerAssetBundleManager> CreateInstance(
      std::shared_ptr<IDataProvider> dataProvider, cloud::IAssetBundleDownloader& assetBundleDownloader);
  // The one made last, while it lives.
  static TextureStreamerAssetBundleManager* Instance() { return instance; }

  TextureStreamerAssetBundleManager(std::shared_ptr<IDataProvider> dataProvider,
                                    cloud::IAssetBundleDownloader& assetBundleDownloader);
  ~TextureStreamerAssetBundleManager() override;

  void AcquireAssetBundle(const std::string& name) { ChangeReferenceCount(name, 1); }
  void ReleaseAssetBundle(const std::string& name) { ChangeReferenceCount(name, -1); }
  std::optional<int> ReferenceCount(const std::string& name) const;
  // In the caller's fiber; a caller whose fiber is terminated is not called back. Without a callback the bundle is
  // let go as it arrives: it only fills the download cache.
  Routine DownloadAssetBundle(std::string assetBundleName, MapBundleCallback callback);
  Routine DownloadNonCachedAssetBundles(int levelNr);
  bool IsAssetbundelsAvailable() const;

  const std::shared_ptr<IDataProvider>& DataProvider() const { return dataProvider; }

 private:
  struct Pending;
  struct AssetBundleInfo {
    std::shared_ptr<engine::AssetBundle> assetBundle;
    int refCount = 0;
  };

  void ChangeReferenceCount(const std::string& name, int change);
  Routine Download(std::string name, std::string url, std::shared_ptr<Pending> pending);
  Routine EndlessUpdate();

  cloud::IAssetBundleDownloader& assetBundleDownloader;
  std::shared_ptr<IDataProvider> dataProvider;
  std::map<std::string, AssetBundleInfo> cachedAssetBundles;
  bool requestInProgress = false;
  bool updateAssetBundlesInProgress = false;
  static inline TextureStreamerAssetBundleManager* instance = nullptr;
};

// The game's answers for the manager: the bundles the service lists, main progression's farthest completed level, and
// a flag that the main map raises as it loads or is about to show.
class TextureStreamerAssetBundleManagerProvider final : public TextureStreamerAssetBundleManager::IDataProvider {
 public:
  const cloud::IAvailableAssetBundleHandler& GetAssetBundleManager() const override;
  int FarthestCompletedLevelHumanNumber() const override;
  bool PendingDoUpdateAssetBundles() const override { return pending; }
  void SetPendingDoUpdateAssetBundles(bool value) override { pending = value; }

 private:
  bool pending = false;
};

// On an object with a mesh renderer: shows the picture of the bundle of its name once the bundle has come, and keeps
// the bundle loaded while it lives. Until then, or after a failure, the object's own picture stays.
class TextureStreamer : public Component {
 public:
  static void Describe(TypeBuilder<TextureStreamer>& type);

  bool UsingTextureFromAssetbundle() const { return usingTextureFromAssetbundle; }

  std::string assetBundleName;

 protected:
  void OnCreate() override;
  void OnUpdate() override { fiber.Step(); }
  void OnDestroy() override;

 private:
  static Routine Load(std::string name, Ref<TextureStreamer> streamer);
  void Show(std::shared_ptr<engine::AssetBundle> bundle);

  Fiber fiber{FiberBucket::Manual};
  bool usingTextureFromAssetbundle = false;
};

}  // namespace tobrin::map
