#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cloud/delivery/bundle_downloader.h"

namespace tobrin::cloud {

class IManagedAssetBundleHandler;
class IManagedAssetBundleManager;

// One handler's interest in a named bundle that replaces shipped content, such as a map's levels or the translations.
class ManagedAssetbundle {
 public:
  enum class State { NONE, AVAILABLE, UNAVAILABLE, LOADING, AWAITING_CONSUMPTION, CONSUMED, UNLOAD, UNLOADED, ERROR };

  ManagedAssetbundle(IManagedAssetBundleManager& manager, std::string name, IManagedAssetBundleHandler& handler)
      : AssetBundleName(std::move(name)), Handler(handler), manager(manager) {}

  State CurrentState() const { return state; }
  // The latest that has loaded, and where it came from. They stay while a newer one is on its way.
  const std::shared_ptr<AssetBundle>& Bundle() const { return bundle; }
  const std::optional<AssetBundleInfo>& Info() const { return info; }
  // The one that was consumed last, which is the one to read from until the handler is ready for a change.
  const std::shared_ptr<AssetBundle>& BundleInUse() const { return bundleInUse; }

  // From the latest bundle; null when there is none, or no such asset in it.
  template <class T>
  std::shared_ptr<T> GetAssetFromBundle(std::string_view assetName) const {
    return bundle ? bundle->LoadAsset<T>(assetName) : nullptr;
  }

  // Takes a bundle that awaits consumption into use.
  void ConsumeChanges(bool unload);
  // The bundle goes when every handler of its name has asked for that.
  void UnloadBundle();

  const std::string AssetBundleName;
  IManagedAssetBundleHandler& Handler;

 private:
  friend class ManagedAssetBundleManager;

  void SetCurrentState(State newState);
  void UpdateAssetBundle(std::shared_ptr<AssetBundle> loaded, AssetBundleInfo source);
  void Forget();

  IManagedAssetBundleManager& manager;
  State state = State::NONE;
  std::shared_ptr<AssetBundle> bundle;
  std::shared_ptr<AssetBundle> bundleInUse;
  std::optional<AssetBundleInfo> info;
};

// It must unregister before it dies.
class IManagedAssetBundleHandler {
 public:
  virtual ~IManagedAssetBundleHandler() = default;
  virtual void OnStateChanged(ManagedAssetbundle& managedAssetbundle, ManagedAssetbundle::State newState) = 0;
};

// Keeps the latest version of each registered bundle loaded. Nothing is fetched or handed out while a level is played.
class IManagedAssetBundleManager {
 public:
  virtual ~IManagedAssetBundleManager() = default;

  virtual Routine LoadManagedAssetBundles() = 0;
  virtual std::shared_ptr<ManagedAssetbundle> RegisterManagedAssetBundleHandler(
      const std::string& assetBundleName, IManagedAssetBundleHandler& handler) = 0;
  virtual void UnregisterAssetBundleHandler(const std::string& assetBundleName,
                                            IManagedAssetBundleHandler& handler) = 0;
  virtual void FoceReloadAllManagedAssetBundles() = 0;
  virtual void TryAndUnloadManagedAssetBundle(ManagedAssetbundle& managedAssetbundle, bool forceUnload) = 0;

  Event<ManagedAssetbundle&> ManagedAssetBundleIsUpdated;
};

class ManagedAssetBundleManager final : public Object, public IManagedAssetBundleManager {
 public:
  // True while loading must wait.
  struct PauseLoadingCheck {
    std::function<bool()> isPaused;
  };

  ManagedAssetBundleManager(PauseLoadingCheck pauseLoadingCheck, IAssetBundleDownloader& downloader,
                            IAvailableAssetBundleHandler& availability);

  Routine LoadManagedAssetBundles() override;
  std::shared_ptr<ManagedAssetbundle> RegisterManagedAssetBundleHandler(const std::string& assetBundleName,
                                                                        IManagedAssetBundleHandler& handler) override;
  void UnregisterAssetBundleHandler(const std::string& assetBundleName, IManagedAssetBundleHandler& handler) override;
  void FoceReloadAllManagedAssetBundles() override;
  void TryAndUnloadManagedAssetBundle(ManagedAssetbundle& managedAssetbundle, bool forceUnload) override;

 private:
  using State = ManagedAssetbundle::State;
  using Entries = std::vector<std::shared_ptr<ManagedAssetbundle>>;

  // A copy, since a handler may register or unregister when it is told of a change.
  Entries EntriesOf(const std::string& name) const { return managedAssetBundles.GetOr(name); }
  void UpdateManagedAssetBundleState(const std::string& name, State state);
  void CheckAvailability(const std::string& name);
  void StartLoading();
  Routine ProcessAssetbundleQueue();
  Routine Load(std::string name);
  Routine WaitWhilePauseLoading();

  PauseLoadingCheck pauseLoadingCheck;
  IAssetBundleDownloader& downloader;
  IAvailableAssetBundleHandler& availability;
  OrderedMap<std::string, Entries> managedAssetBundles;
  OrderedMap<std::string, std::string> loadedUrls;
  std::deque<std::string> loadingQueue;
  bool isLoadingBundlesInQueue = false;
};

struct ManagedAssetBundleSystem {
  std::shared_ptr<IManagedAssetBundleManager> managedAssetBundleManager;
};

struct ManagedAssetBundleSystemBuilder : ISystemBuilder {
  static ManagedAssetBundleSystem Build(ManagedAssetBundleManager::PauseLoadingCheck& pauseLoadingCheck,
                                        IAssetBundleDownloader& downloader,
                                        IAvailableAssetBundleHandler& availability) {
    return {std::make_shared<ManagedAssetBundleManager>(pauseLoadingCheck, downloader, availability)};
  }
};

}  // namespace tobrin::cloud
