/*
 * Keeps the registered asset bundles loaded in the version that is currently listed, and tells
 * their handlers as the state changes. Registration, a change of the list and a forced reload each
 * start a pass that compares every registered name with the list and queues those whose URL
 * differs from the one in loadedUrls. One routine at a time drains the queue, downloads each
 * bundle and gives it to all entries of its name. An entry then waits until ConsumeChanges takes
 * the new bundle into use.
 */
#include "cloud/delivery/managed_bundles.h"

#include <algorithm>
#include <ranges>

#include "boot/fibers/fiber_ctrl.h"
#include "platform/logging/log.h"

namespace tobrin::cloud {

using LogCategory::kManagedAssetBundles;

// Does nothing unless a bundle is waiting, so a second call is harmless. The bundle is put into
// use before the state changes, so a handler told of CONSUMED already finds it in BundleInUse.
// With unload set, the bundle may be dropped before this returns, so the handler must take what it
// needs during that call.
void ManagedAssetbundle::ConsumeChanges(bool unload) {
  if (state != State::AWAITING_CONSUMPTION) return;
  bundleInUse = bundle;
  SetCurrentState(State::CONSUMED);
  if (unload) UnloadBundle();
}

void ManagedAssetbundle::UnloadBundle() {
  // Must come before the manager is asked, which counts the votes by state. With two entries of
  // one name, the first call leaves its entry at UNLOAD and the second turns both to UNLOADED.
  SetCurrentState(State::UNLOAD);
  manager.TryAndUnloadManagedAssetBundle(*this, false);
}

void ManagedAssetbundle::SetCurrentState(State newState) {
  // The new state is stored before the handler is called, and setting the same state again does
  // not call it.
  if (std::exchange(state, newState) != newState) Handler.OnStateChanged(*this, newState);
}

void ManagedAssetbundle::UpdateAssetBundle(std::shared_ptr<AssetBundle> loaded, AssetBundleInfo source) {
  // Bundle and info are in place before the state changes, so the handler can read both when it is
  // told.
  bundle = std::move(loaded);
  info = std::move(source);
  SetCurrentState(State::AWAITING_CONSUMPTION);
}

// A bundle unloads itself when its last entry lets go.
void ManagedAssetbundle::Forget() {
  bundle = bundleInUse = nullptr;
  info.reset();
}

ManagedAssetBundleManager::ManagedAssetBundleManager(PauseLoadingCheck pauseLoadingCheck,
                                                     IAssetBundleDownloader& downloader,
                                                     IAvailableAssetBundleHandler& availability)
    : pauseLoadingCheck(std::move(pauseLoadingCheck)), downloader(downloader), availability(availability) {
  availability.AvailableAssetBundlesUpdated.Add(this, [this](const AssetBundleList&) { StartLoading(); });
}

std::shared_ptr<ManagedAssetbundle> ManagedAssetBundleManager::RegisterManagedAssetBundleHandler(
    const std::string& assetBundleName, IManagedAssetBundleHandler& handler) {
  const auto entry = std::make_shared<ManagedAssetbundle>(*this, assetBundleName, handler);
  // The entry goes in first, because a loading pass looks only at the names in this map.
  managedAssetBundles.GetOrAdd(assetBundleName).push_back(entry);
  StartLoading();
  return entry;
}

void ManagedAssetBundleManager::UnregisterAssetBundleHandler(const std::string& assetBundleName,
                                                             IManagedAssetBundleHandler& handler) {
  // Walks a copy, since the live list shrinks in the loop. A handler registered twice under one
  // name loses both entries.
  for (const Entries entries = EntriesOf(assetBundleName); const auto& entry : entries | std::views::reverse) {
    if (&entry->Handler != &handler) continue;
    std::erase(managedAssetBundles.At(assetBundleName), entry);
    if (!EntriesOf(assetBundleName).empty()) continue;
    // The entry has already left the map, so the unloading of its name no longer reaches it. That
    // is why it is cleared and set to NONE by hand.
    entry->UnloadBundle();
    entry->Forget();
    entry->SetCurrentState(State::NONE);
    loadedUrls.Remove(assetBundleName);  // or the next handler of this name would never get it
  }
}

void ManagedAssetBundleManager::FoceReloadAllManagedAssetBundles() {
  // With no URL on record, every registered name that is still listed counts as outdated and is
  // queued again.
  loadedUrls.Clear();
  StartLoading();
}

void ManagedAssetBundleManager::TryAndUnloadManagedAssetBundle(ManagedAssetbundle& managedAssetbundle,
                                                               bool forceUnload) {
  const std::string& name = managedAssetbundle.AssetBundleName;
  const auto asksToUnload = [](const auto& entry) { return entry->state == State::UNLOAD; };
  if (forceUnload || std::ranges::all_of(EntriesOf(name), asksToUnload)) {
    UpdateManagedAssetBundleState(name, State::UNLOADED);
  }
}

void ManagedAssetBundleManager::UpdateManagedAssetBundleState(const std::string& name, State state) {
  for (const auto& entry : EntriesOf(name)) {
    // On UNLOADED the handler is told after the bundle is gone; on UNAVAILABLE it is told before,
    // so it can still read the old bundle during the call.
    if (state == State::UNLOADED) entry->Forget();
    entry->SetCurrentState(state);
    if (state == State::UNAVAILABLE) entry->Forget();
  }
}

void ManagedAssetBundleManager::StartLoading() { FiberCtrl::Pool().Run(LoadManagedAssetBundles()); }

Routine ManagedAssetBundleManager::LoadManagedAssetBundles() {
  const auto names = managedAssetBundles.Keys();
  // The names are copied because a handler called from CheckAvailability may register a new one
  // and change the map.
  for (const std::string& name : std::vector(names.begin(), names.end())) CheckAvailability(name);
  co_yield ProcessAssetbundleQueue();
}

void ManagedAssetBundleManager::CheckAvailability(const std::string& name) {
  const AssetBundleInfo* listed = availability.AvailableAssetBundles().Find(name);
  if (!listed) {
    loadedUrls.Remove(name);  // it may come back under the same address
    return UpdateManagedAssetBundleState(name, State::UNAVAILABLE);
  }
  if (const std::string* loaded = loadedUrls.Find(name); loaded && *loaded == listed->Url) return;

  const bool isCached = downloader.IsAssetBundleCached(listed->Url);
  UpdateManagedAssetBundleState(name, State::AVAILABLE);
  // A name stands in the queue at most once. Cached bundles go to the front: with a and b queued,
  // a cached c gives c, a, b, and a cached d after that gives d, c, a, b.
  if (std::ranges::find(loadingQueue, name) != loadingQueue.end()) return;
  loadingQueue.insert(isCached ? loadingQueue.begin() : loadingQueue.end(), name);
}

Routine ManagedAssetBundleManager::ProcessAssetbundleQueue() {
  // A second caller only waits, since the running loop also takes the names it has just queued. It
  // returns once that loop has ended.
  if (isLoadingBundlesInQueue) {
    while (isLoadingBundlesInQueue) co_yield kNextFrame;
    co_return;
  }
  isLoadingBundlesInQueue = true;
  // If the flag stayed set, every later call would wait forever.
  co_yield Fiber::OnExit{[this] { isLoadingBundlesInQueue = false; }};
  Log::Info(kManagedAssetBundles, "[AssetBundleManager](ProcessAssetbundleQueue) {} in queue", loadingQueue.size());
  while (!loadingQueue.empty()) {
    // Waiting before the name is taken keeps it in the queue during a pause, where the check for
    // duplicates still sees it.
    co_yield WaitWhilePauseLoading();
    std::string name = std::move(loadingQueue.front());
    loadingQueue.pop_front();
    co_yield Load(std::move(name));
  }
}

// The bundle in use stays meanwhile, so that an open map keeps its levels, also when the download fails.
Routine ManagedAssetBundleManager::Load(std::string name) {
  if (!availability.AvailableAssetBundles().Contains(name)) {
    Log::Error(kManagedAssetBundles,
               "AssetBundleManager/ProcessAssetbundleQueue - asset bundle did not exist in available asset bundles - "
               "should never happen. assetBundleToLoad={}",
               name);
    co_return;
  }
  // A copy, because the list can change during the download.
  const AssetBundleInfo info = availability.AvailableAssetBundles().At(name);
  UpdateManagedAssetBundleState(name, State::LOADING);
  const EnumeratorResult<DownloadResult> result;
  co_yield downloader.DownloadAssetBundle(info.Url, result);
  if (!result.Value().Success()) {
    Log::Info(kManagedAssetBundles,
              "AssetBundleManager/LoadAssetBundles - failed to load asset bundle - AssetBundle={}",
              result.Value().error);
    co_return;
  }

  // A pause may have begun during the download, so handing out the bundle has to wait as well.
  co_yield WaitWhilePauseLoading();
  if (!availability.AvailableAssetBundles().Contains(name)) co_return;  // withdrawn while it was on its way
  Log::Info(kManagedAssetBundles, "AssetBundleManager/LoadAssetBundles - asset bundle loaded - AssetBundle= {}, URL={}",
            name, info.Url);
  // Recorded only after success, so a failed download is queued again by the next pass. It comes
  // before the entries are told, so a pass started by a handler finds this URL loaded.
  loadedUrls.Set(name, info.Url);
  for (const Entries entries = EntriesOf(name); const auto& entry : entries | std::views::reverse) {
    entry->UpdateAssetBundle(result.Value().assetBundle, info);
    ManagedAssetBundleIsUpdated.Raise(*entry);
  }
}

Routine ManagedAssetBundleManager::WaitWhilePauseLoading() {
  while (pauseLoadingCheck.isPaused()) co_yield kNextFrame;
}

}  // namespace tobrin::cloud
