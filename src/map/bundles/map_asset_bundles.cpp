/*
 * Downloads map bundles on request and counts the users of element bundles, so that the last
 * release unloads them. A request runs in the caller's fiber, waits for its turn and starts
 * Download on the shared pool; the two communicate through a Pending record. Elements and big
 * segments have separate in-progress flags, so one of each can load side by side. A finished
 * element bundle enters the table with no users, and only from then on can it be acquired.
 */
#include "map/bundles/map_asset_bundles.h"

#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_ctrl.h"
#include "platform/logging/log.h"

namespace tobrin::map {

namespace {

constexpr std::string_view kLogCategory = "MapStreaming";

cloud::AssetIdentifier IdentifierOf(const std::string& name) { return {.Id = name, .Tags = {}}; }

}  // namespace

// Zero and none differ: zero means loaded but not yet acquired, none means there is no entry.
std::optional<int> MapAssetBundles::ReferenceCount(const std::string& name) const {
  const auto found = uniqueAssetBundleElementPrefabs.find(name);
  if (found == uniqueAssetBundleElementPrefabs.end()) return std::nullopt;
  return found->second.refCount;
}

// Entries start at 0, so two acquires and two releases run 1, 2, 1, 0, and the last step unloads
// the bundle. The zero test comes after the change, so a fresh entry stays until it has been used.
void MapAssetBundles::ChangeReferenceCount(const std::string& name, int change) {
  const auto found = uniqueAssetBundleElementPrefabs.find(name);
  if (found == uniqueAssetBundleElementPrefabs.end()) {
    Log::Warning(kLogCategory,
                 "This was not supposed to happen. please investigate. (assetbundle should exist at this point) "
                 "prefabName = {}",
                 name);
    return;
  }
  found->second.refCount += change;
  if (found->second.refCount != 0) return;
  if (!found->second.assetBundle) {
    analytics.LogEvent(ClientErrorEvent{.errorName = "attemptingToUnloadNullAssetBundle", .data0 = name});
  } else {
    found->second.assetBundle->Unload();
  }
  // Erased even when the bundle was null, so the next request downloads it again.
  uniqueAssetBundleElementPrefabs.erase(found);
}

// A request's callback, dropped when the caller's fiber is terminated, and whether the download has come back.
struct MapAutomaticAssetBundleManager::Pending {
  // Shared by the request and its download, since either can end first.
  MapBundleCallback callback;
  bool done = false;
};

void MapAutomaticAssetBundleManager::Describe(TypeBuilder<MapAutomaticAssetBundleManager>& type) {
  type.Base<IMapAssetBundles>();
}

MapAutomaticAssetBundleManager::MapAutomaticAssetBundleManager(
    std::shared_ptr<cloud::IExistenceQuerier> existenceQuerier,
    std::shared_ptr<cloud::IDownloadRequestFactory> requestFactory, IAnalytics& analytics)
    : MapAssetBundles(analytics),
      existenceQuerier(std::move(existenceQuerier)),
      requestFactory(std::move(requestFactory)) {
  instance = this;
}

MapAutomaticAssetBundleManager::~MapAutomaticAssetBundleManager() {
  // Destroying an older manager must not clear the pointer to a newer one.
  if (instance == this) instance = nullptr;
}

bool MapAutomaticAssetBundleManager::IsAssetBundleElementCached(const std::string& assetBundleName) {
  return existenceQuerier && existenceQuerier->IsAssetBundleCached(IdentifierOf(assetBundleName));
}

Routine MapAutomaticAssetBundleManager::DownloadAssetBundleElement(std::string assetBundleName,
                                                                   MapBundleCallback callback) {
  if (!existenceQuerier || !requestFactory || !existenceQuerier->DoesAssetBundleExist(IdentifierOf(assetBundleName))) {
    if (callback) callback("Map Element not present in available asset bundles.", nullptr);
    co_return;
  }
  const auto pending = std::make_shared<Pending>(Pending{.callback = std::move(callback)});
  co_yield Fiber::OnTerminate{[pending] { pending->callback = nullptr; }};
  while (mapViewElementRequestInProgress) co_yield kNextFrame;
  // Looked up after the wait, because the download just waited for may have been for this same
  // bundle.
  if (const auto cached = uniqueAssetBundleElementPrefabs.find(assetBundleName);
      cached != uniqueAssetBundleElementPrefabs.end()) {
    if (pending->callback) pending->callback(std::nullopt, cached->second.assetBundle);
    co_return;
  }
  mapViewElementRequestInProgress = true;
  // Runs on the pool and not inside the caller's fiber, so terminating the caller drops its
  // callback but does not cut off the download.
  FiberCtrl::Pool().Run(Download(assetBundleName, true, pending), true);
  while (!pending->done) co_yield kNextFrame;
}

// Unlike an element, a segment is neither looked up nor entered in the table: each request
// downloads, and the callback receives a bundle that is not counted here.
Routine MapAutomaticAssetBundleManager::DownloadBigMapSegment(std::string imageName, MapBundleCallback callback) {
  if (!existenceQuerier || !requestFactory || !existenceQuerier->DoesAssetBundleExist(IdentifierOf(imageName))) {
    if (callback) callback("Big map segment not present in available asset bundles.", nullptr);
    co_return;
  }
  const auto pending = std::make_shared<Pending>(Pending{.callback = std::move(callback)});
  co_yield Fiber::OnTerminate{[pending] { pending->callback = nullptr; }};
  while (bigMapSegmentRequestInProgress) co_yield kNextFrame;
  bigMapSegmentRequestInProgress = true;
  FiberCtrl::Pool().Run(Download(imageName, false, pending), true);
  while (!pending->done) co_yield kNextFrame;
}

Routine MapAutomaticAssetBundleManager::Download(std::string name, bool element, std::shared_ptr<Pending> pending) {
  // Registered first, so that however the download ends the flag is cleared and the waiting
  // request can finish; otherwise later requests of this kind would wait forever.
  co_yield Fiber::OnExit{[this, element, pending] {
    (element ? mapViewElementRequestInProgress : bigMapSegmentRequestInProgress) = false;
    pending->done = true;
  }};
  EnumeratorResult<cloud::DownloadResult> result;
  {
    // Held in a local so that the request lives until its download has finished.
    const cloud::DownloadRequest request = requestFactory->CreateRequest(IdentifierOf(name));
    co_yield request.Download(result);
  }
  const cloud::DownloadResult& got = result.Value();
  std::optional<std::string> error;
  std::shared_ptr<engine::AssetBundle> bundle;
  if (got.Success()) {
    bundle = got.assetBundle;
  } else {
    error = got.error.empty() ? std::string("The bundle did not load.") : got.error;
  }
  if (!pending->callback) {
    if (bundle) bundle->Unload();  // nobody waits for it any more
    co_return;
  }
  // Entered before the callback runs, because a callback that acquires the bundle needs the entry;
  // without one, ChangeReferenceCount only logs a warning.
  if (element && bundle && !uniqueAssetBundleElementPrefabs.contains(name)) {
    uniqueAssetBundleElementPrefabs[name] = {.assetBundle = bundle, .refCount = 0};
  }
  pending->callback(error, bundle);
}

IMapAssetBundles* CurrentMapAssetBundles() { return MapAutomaticAssetBundleManager::Instance(); }

}  // namespace tobrin::map
