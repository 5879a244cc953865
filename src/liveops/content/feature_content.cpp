/*
 * Downloads the asset bundles and URL files that feature instances need, and answers whether they
 * have arrived. Both kinds work alike: missing items join a queue, one fiber takes them from the
 * front, and an event follows each attempt. Handlers say what a feature needs, through optional
 * interfaces found by dynamic_cast, and a feature whose handler lacks the interface counts as
 * ready. URL files are further split by feature type, with one queue and one cacher for each type.
 */
#include "liveops/content/feature_content.h"

#include <algorithm>
#include <set>

#include "base/text.h"

namespace tobrin::liveops {

FeatureAssetBundles::FeatureAssetBundles(cloud::IAssetBundleDownloader& assetBundleDownloader,
                                         cloud::IAvailableAssetBundleHandler& availableAssetBundleHandler)
    : downloader(assetBundleDownloader), available(availableAssetBundleHandler) {
  // Passes the change on without its payload; listeners ask again by name.
  available.AvailableAssetBundlesUpdated.Add(
      this, [this](const cloud::AssetBundleList&) { AvailableAssetBundlesUpdated.Raise(); });
}

bool FeatureAssetBundles::IsAssetBundleAvailable(const std::string& name) const {
  return available.AvailableAssetBundles().Contains(name);
}

// The address comes from the current list at each call, so it can change when the list is updated.
std::string FeatureAssetBundles::GetUrlFromAssetBundleName(const std::string& name) const {
  const auto* info = available.AvailableAssetBundles().Find(name);
  return info ? info->EscapedUrl() : "";
}

// Downloaded means offered now and cached under the current URL. A bundle cached earlier counts as
// missing once its name leaves the list or its URL changes to one that is not cached.
bool FeatureAssetBundles::IsAssetBundleDownloaded(const std::string& name) const {
  const std::string url = GetUrlFromAssetBundleName(name);
  return !url.empty() && downloader.IsAssetBundleCached(url);
}

// Null covers three cases: no lookup set, no handler for the type, and a handler without asset
// bundles. The raw pointer outlives the local shared pointer, so the handler must have another
// owner.
IFeatureAssetBundleHandler* FeatureAssetBundles::BundleHandlerOf(const FeatureData& featureData) const {
  const HandlerPtr handler = handlerOf ? handlerOf(featureData) : nullptr;
  return dynamic_cast<IFeatureAssetBundleHandler*>(handler.get());
}

void FeatureAssetBundles::DownloadAssetBundlesForFeatures(const FeatureList& features) {
  for (const FeaturePtr& feature : features) {
    // A record whose type has no handler needs nothing of this game, and must not stop the others.
    IFeatureAssetBundleHandler* handler = feature ? BundleHandlerOf(*feature) : nullptr;
    if (!handler) continue;
    for (const std::string& name : handler->GetAssetBundles(*feature)) {
      if (!IsAssetBundleDownloaded(name)) DownloadAssetBundle(name);
    }
  }
}

// A running fiber needs no restart, because its loop tests the queue again after each bundle.
// Names are not checked for duplicates here. With the queue [a, a], the second pass finds a in the
// cache if the first succeeded, and ends at once.
void FeatureAssetBundles::DownloadAssetBundle(const std::string& assetBundleName) {
  assetBundlesToDownload.push_back(assetBundleName);
  if (downloadFiber.IsTerminated()) downloadFiber.Start(DownloadAndUnloadAssetBundles());
}

Routine FeatureAssetBundles::DownloadAndUnloadAssetBundles() {
  while (!assetBundlesToDownload.empty()) {
    // The name is copied, and looked up again after the wait, because an append to the deque
    // during the download invalidates its iterators.
    const std::string name = assetBundlesToDownload.front();
    co_yield DownloadAndUnloadAssetBundle(name);
    // Raised after a failed attempt as well, so a listener must test IsAssetBundleDownloaded and
    // not take the event as success. The name then leaves the queue either way, which keeps a
    // failing bundle from blocking those behind it.
    OnAssetBundleDownloaded.Raise();
    if (const auto it = std::ranges::find(assetBundlesToDownload, name); it != assetBundlesToDownload.end()) {
      assetBundlesToDownload.erase(it);
    }
  }
}

Routine FeatureAssetBundles::DownloadAndUnloadAssetBundle(std::string name) {
  if (IsAssetBundleDownloaded(name)) co_return;
  // The result is passed by value but read here after the wait, so its copies refer to one shared
  // slot.
  const EnumeratorResult<cloud::DownloadResult> result;
  co_yield GetAssetBundle(name, result);
  // Only the cache is wanted now: the feature loads the bundle when it shows it.
  if (result.Value().Success()) result.Value().assetBundle->Unload();
}

// Reports failure through the result and not by throwing: both early exits set an error before
// they return, so a caller can read the result on these paths too.
Routine FeatureAssetBundles::GetAssetBundle(std::string assetBundleName,
                                            EnumeratorResult<cloud::DownloadResult> result) {
  if (!IsAssetBundleAvailable(assetBundleName)) {
    result.Set({.error = fmt::format("AssetBundle : '{}' is not available.", assetBundleName)});
    co_return;
  }
  const std::string url = GetUrlFromAssetBundleName(assetBundleName);
  // Being on the list does not guarantee an address: an entry with an empty URL passes the first
  // test and is caught here.
  if (url.empty()) {
    result.Set({.error = fmt::format("Url for AssetBundle : '{}' is Null or Empty.", assetBundleName)});
    co_return;
  }
  co_yield downloader.DownloadAssetBundle(url, result);
}

// A feature without a bundle handler, or with an empty list of bundles, is ready. If two bundles
// are needed and one is cached, the answer is false.
bool FeatureAssetBundles::AreAssetBundlesForFeatureDownloaded(const FeatureData& featureData) const {
  IFeatureAssetBundleHandler* handler = BundleHandlerOf(featureData);
  if (!handler) return true;
  return std::ranges::all_of(handler->GetAssetBundles(featureData),
                             [this](const std::string& name) { return IsAssetBundleDownloaded(name); });
}

// Works at once and starts no download. A bundle that is not cached yields an error, so it must
// first be fetched through the queue or GetAssetBundle.
cloud::DownloadResult FeatureAssetBundles::LoadAssetBundleFromCache(const std::string& assetBundleName) {
  if (!IsAssetBundleDownloaded(assetBundleName)) {
    return {.error = fmt::format("AssetBundle '{}' was not downloaded.", assetBundleName)};
  }
  const std::string url = GetUrlFromAssetBundleName(assetBundleName);
  if (url.empty()) return {.error = fmt::format("Url for AssetBundle : '{}' is Null or Empty.", assetBundleName)};
  return downloader.LoadAssetBundle(url);
}

void FeatureTypeUrlFileCaching::CacheUrlFilesForFeatureInstance(const FeatureData& featureInstance) {
  for (const std::string& url : handler.GetUrlsToCache(featureInstance)) {
    // Skips files already cached and those waiting. For the URLs [a, b, b] with a cached, only the
    // first b is queued. The URL being fetched stays at the front until it finishes, so it is
    // caught here too.
    if (urlCacher->IsCached(url) || std::ranges::find(urlsToDownload, url) != urlsToDownload.end()) continue;
    urlsToDownload.push_back(url);
  }
  // The fiber is started once after the loop, and also when URLs were left over from an earlier
  // run.
  if (!urlsToDownload.empty() && downloadFiber.IsTerminated()) downloadFiber.Start(CacheUrlFiles());
}

Routine FeatureTypeUrlFileCaching::CacheUrlFiles() {
  while (!urlsToDownload.empty()) {
    const std::string url = urlsToDownload.front();
    const EnumeratorResult<bool> success;
    co_yield urlCacher->Cache(url, success);
    // The event marks the end of an attempt, so listeners must check the cache themselves. A URL
    // that failed leaves the queue as well, and the next CacheUrlFilesForFeatureInstance that
    // needs it queues it again.
    OnUrlFileCached.Raise();
    if (const auto it = std::ranges::find(urlsToDownload, url); it != urlsToDownload.end()) urlsToDownload.erase(it);
  }
}

bool FeatureTypeUrlFileCaching::AreUrlFilesForFeatureCached(const FeatureData& featureInstance) const {
  return std::ranges::all_of(handler.GetUrlsToCache(featureInstance),
                             [this](const std::string& url) { return urlCacher->IsCached(url); });
}

// The list must hold every instance of this type whose files are still wanted, since any cached
// file not needed by it is deleted. An empty list clears the whole cache of the type. Paths are
// compared and not URLs, because the cacher lists its files by path: with p1 and p2 cached and p1
// in use, p2 goes.
void FeatureTypeUrlFileCaching::DeleteUnusedUrlFiles(const FeatureList& featureInstances) {
  std::set<std::filesystem::path> inUse;
  for (const FeaturePtr& feature : featureInstances) {
    if (!feature) continue;
    for (const std::string& url : handler.GetUrlsToCache(*feature)) inUse.insert(urlCacher->GetCachePath(url));
  }
  for (const std::filesystem::path& path : urlCacher->GetAllCached()) {
    if (!inUse.contains(path)) urlCacher->Delete(path);
  }
}

std::shared_ptr<Texture> FeatureTypeUrlFileCaching::LoadTextureFromCache(const std::string& url) const {
  return urlCacher->LoadTextureFromCache(url);
}

// Creates the caching of a type on first use and returns the same object afterwards. A second
// object for one type would have its own queue and could fetch a file that the first is already
// fetching. A null handler gives null, as dynamic_cast of a null pointer does.
std::shared_ptr<IFeatureTypeUrlFileCaching> FeatureUrlFileCaching::GetUrlFileCachingForFeatureType(
    const HandlerPtr& handler) {
  auto* fileHandler = dynamic_cast<IFeatureUrlFileHandler*>(handler.get());
  if (!fileHandler) return nullptr;
  const std::string featureType = handler->FeatureType();
  if (const auto* kept = featureTypeToUrlFileCaching.Find(featureType)) return *kept;
  auto caching = factory->Create(*fileHandler, urlCacherFactory->Create(featureType));
  // Joins the events of all types into one, so listeners need not know which types exist. It is
  // subscribed at creation, hence once for each type.
  caching->OnUrlFileCached.Add(this, [this] { OnUrlFileCached.Raise(); });
  featureTypeToUrlFileCaching.Set(featureType, caching);
  return caching;
}

void FeatureUrlFileCaching::CacheUrlFilesForFeatures(const FeatureList& featureInstances,
                                                     const std::vector<HandlerPtr>& featureHandlers) {
  for (const FeaturePtr& feature : featureInstances) {
    if (!feature) continue;
    const auto handler = std::ranges::find_if(
        featureHandlers, [&](const HandlerPtr& candidate) { return candidate->FeatureType() == feature->Type; });
    // A record whose type has no handler is passed over and the loop goes on with the next.
    if (handler == featureHandlers.end()) continue;
    if (const auto caching = GetUrlFileCachingForFeatureType(*handler))
      caching->CacheUrlFilesForFeatureInstance(*feature);
  }
}

bool FeatureUrlFileCaching::AreUrlFilesForFeatureInstanceCached(const FeatureData& featureInstance,
                                                                const HandlerPtr& featureHandler) {
  const auto caching = GetUrlFileCachingForFeatureType(featureHandler);
  // No caching means that the type uses no files, so there is nothing to wait for.
  return !caching || caching->AreUrlFilesForFeatureCached(featureInstance);
}

void FeatureUrlFileCaching::DeleteUnusedUrlFiles(const FeatureList& featureInstances,
                                                 const HandlerPtr& featureHandler) {
  if (const auto caching = GetUrlFileCachingForFeatureType(featureHandler))
    caching->DeleteUnusedUrlFiles(featureInstances);
}

std::shared_ptr<Texture> FeatureUrlFileCaching::LoadTextureFromCache(const HandlerPtr& handler,
                                                                     const std::string& url) {
  const auto caching = GetUrlFileCachingForFeatureType(handler);
  return caching ? caching->LoadTextureFromCache(url) : nullptr;
}

}  // namespace tobrin::liveops
