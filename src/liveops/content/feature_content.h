/*
 * Declares the handling of feature content in two parallel branches, one for asset bundles and one
 * for URL files. Each offers a call that queues what is missing, a query that tells whether a
 * feature has all it needs, a way to load from the cache, and an event to prompt a new query. The
 * bundle branch finds handlers through a lookup that must be set first, while the URL branch is
 * given them as arguments. FeatureUrlFileCaching routes each call to the object that serves the
 * handler's feature type.
 */
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "base/object.h"
#include "boot/fibers/fiber.h"
#include "cloud/delivery/bundle_downloader.h"
#include "cloud/delivery/url_cacher.h"
#include "liveops/data/feature_handler.h"

// The content that a feature instance needs beyond the game: asset bundles and files behind URLs. An instance whose
// content is missing is hidden from the manager's filtered queries until it arrives.
namespace tobrin::liveops {

// Finds the handler of a record's type; null when none is registered.
using HandlerLookup = std::function<HandlerPtr(const FeatureData&)>;

class IFeatureAssetBundles {
 public:
  virtual ~IFeatureAssetBundles() = default;
  Event<> AvailableAssetBundlesUpdated;
  // Tells that an attempt has ended, not that it succeeded; it carries no name.
  Event<> OnAssetBundleDownloaded;

  // Queues the bundle and returns at once. The bundle is unloaded after its download, so only the
  // cached file remains.
  virtual void DownloadAssetBundle(const std::string& assetBundleName) = 0;
  virtual bool IsAssetBundleDownloaded(const std::string& assetBundleName) const = 0;
  // Fetches directly, without the queue, and leaves a successful bundle loaded for the caller, who
  // decides when to unload it.
  virtual Routine GetAssetBundle(std::string assetBundleName, EnumeratorResult<cloud::DownloadResult> result) = 0;
  virtual void DownloadAssetBundlesForFeatures(const FeatureList& features) = 0;
  virtual bool AreAssetBundlesForFeatureDownloaded(const FeatureData& featureData) const = 0;
  // Gives an error in the result when the bundle is not cached.
  virtual cloud::DownloadResult LoadAssetBundleFromCache(const std::string& assetBundleName) = 0;
  // Must be set before features are passed in. Without a lookup no handler is found: nothing is
  // downloaded and every feature counts as having its bundles.
  virtual void SetHandlerLookup(HandlerLookup lookup) = 0;
};

// At most one queued download runs at a time, because a single fiber serves the queue. Calls to
// GetAssetBundle from outside do not wait for it.
class FeatureAssetBundles final : public Object, public IFeatureAssetBundles {
 public:
  FeatureAssetBundles(cloud::IAssetBundleDownloader& assetBundleDownloader,
                      cloud::IAvailableAssetBundleHandler& availableAssetBundleHandler);

  void DownloadAssetBundle(const std::string& assetBundleName) override;
  bool IsAssetBundleDownloaded(const std::string& assetBundleName) const override;
  Routine GetAssetBundle(std::string assetBundleName, EnumeratorResult<cloud::DownloadResult> result) override;
  void DownloadAssetBundlesForFeatures(const FeatureList& features) override;
  bool AreAssetBundlesForFeatureDownloaded(const FeatureData& featureData) const override;
  cloud::DownloadResult LoadAssetBundleFromCache(const std::string& assetBundleName) override;
  void SetHandlerLookup(HandlerLookup lookup) override { handlerOf = std::move(lookup); }

  // Tells whether the name is on the current list, which says nothing about the cache.
  bool IsAssetBundleAvailable(const std::string& name) const;
  // Escaped as a whole address; empty when the name is not offered.
  std::string GetUrlFromAssetBundleName(const std::string& name) const;

 private:
  Routine DownloadAndUnloadAssetBundles();
  // The name is taken by value because the routine outlives the call that made it; a reference
  // could dangle by the time it resumes.
  Routine DownloadAndUnloadAssetBundle(std::string name);
  // The pointer is borrowed: do not delete or store it.
  IFeatureAssetBundleHandler* BundleHandlerOf(const FeatureData& featureData) const;

  // This and the list below are owned elsewhere and must outlive this object.
  cloud::IAssetBundleDownloader& downloader;
  cloud::IAvailableAssetBundleHandler& available;
  // The front entry is the one in progress and is removed when its attempt ends, so an empty queue
  // means that the fiber has no more to fetch.
  std::deque<std::string> assetBundlesToDownload;
  boot::Fiber downloadFiber;
  HandlerLookup handlerOf;
};

// The files of one feature type, each kept in a folder named after the type.
class IFeatureTypeUrlFileCaching {
 public:
  virtual ~IFeatureTypeUrlFileCaching() = default;
  // Raised once for each attempted URL, also when it failed.
  Event<> OnUrlFileCached;
  virtual void CacheUrlFilesForFeatureInstance(const FeatureData& featureInstance) = 0;
  virtual bool AreUrlFilesForFeatureCached(const FeatureData& featureInstance) const = 0;
  // Deletes what the given instances do not need, so a partial list loses files that are still
  // wanted.
  virtual void DeleteUnusedUrlFiles(const FeatureList& featureInstances) = 0;
  virtual std::shared_ptr<Texture> LoadTextureFromCache(const std::string& url) const = 0;
};

class FeatureTypeUrlFileCaching final : public Object, public IFeatureTypeUrlFileCaching {
 public:
  // The handler must outlive this object; handlers live for the process.
  FeatureTypeUrlFileCaching(IFeatureUrlFileHandler& featureUrlFileHandler, std::shared_ptr<cloud::IUrlCacher> urlCacher)
      : handler(featureUrlFileHandler), urlCacher(std::move(urlCacher)) {}

  void CacheUrlFilesForFeatureInstance(const FeatureData& featureInstance) override;
  bool AreUrlFilesForFeatureCached(const FeatureData& featureInstance) const override;
  void DeleteUnusedUrlFiles(const FeatureList& featureInstances) override;
  std::shared_ptr<Texture> LoadTextureFromCache(const std::string& url) const override;

 private:
  // Empties the queue from the front, one URL after another.
  Routine CacheUrlFiles();

  IFeatureUrlFileHandler& handler;
  // Made for one feature type. Deletion relies on this: the cacher's full list of files is
  // compared with the needs of that type alone, so a cacher shared between types would lose the
  // files of the others.
  std::shared_ptr<cloud::IUrlCacher> urlCacher;
  // Holds no URL twice, since a URL is looked up here before it is added. A linear search serves
  // for that.
  std::deque<std::string> urlsToDownload;
  // Terminated means idle, and only then may a new run start; a second run beside it would fetch
  // the same front entry.
  boot::Fiber downloadFiber;
};

// Lets the owner create the caching of a type without naming its class.
class IFeatureTypeUrlFileCachingFactory {
 public:
  virtual ~IFeatureTypeUrlFileCachingFactory() = default;
  virtual std::shared_ptr<IFeatureTypeUrlFileCaching> Create(IFeatureUrlFileHandler& featureUrlFileHandler,
                                                             std::shared_ptr<cloud::IUrlCacher> urlCacher) = 0;
};

class FeatureTypeUrlFileCachingFactory final : public IFeatureTypeUrlFileCachingFactory {
 public:
  std::shared_ptr<IFeatureTypeUrlFileCaching> Create(IFeatureUrlFileHandler& featureUrlFileHandler,
                                                     std::shared_ptr<cloud::IUrlCacher> urlCacher) override {
    return std::make_shared<FeatureTypeUrlFileCaching>(featureUrlFileHandler, std::move(urlCacher));
  }
};

class IFeatureUrlFileCaching {
 public:
  virtual ~IFeatureUrlFileCaching() = default;
  // Repeats the events of the single types, without saying which type or file it was.
  Event<> OnUrlFileCached;
  virtual void CacheUrlFilesForFeatures(const FeatureList& featureInstances,
                                        const std::vector<HandlerPtr>& featureHandlers) = 0;
  // Not const, unlike the matching bundle query, because asking may create the caching of the
  // type.
  virtual bool AreUrlFilesForFeatureInstanceCached(const FeatureData& featureInstance,
                                                   const HandlerPtr& featureHandler) = 0;
  virtual void DeleteUnusedUrlFiles(const FeatureList& featureInstances, const HandlerPtr& featureHandler) = 0;
  // Null also when the handler has no URL files, so a null texture does not prove that a file is
  // missing.
  virtual std::shared_ptr<Texture> LoadTextureFromCache(const HandlerPtr& handler, const std::string& url) = 0;
};

// Holds no files or queues itself, but keeps one caching object for each feature type seen so far.
class FeatureUrlFileCaching final : public Object, public IFeatureUrlFileCaching {
 public:
  FeatureUrlFileCaching(std::shared_ptr<IFeatureTypeUrlFileCachingFactory> featureTypeUrlFileCachingFactory,
                        std::shared_ptr<cloud::IUrlCacherFactory> urlCacherFactory)
      : factory(std::move(featureTypeUrlFileCachingFactory)), urlCacherFactory(std::move(urlCacherFactory)) {}

  void CacheUrlFilesForFeatures(const FeatureList& featureInstances,
                                const std::vector<HandlerPtr>& featureHandlers) override;
  bool AreUrlFilesForFeatureInstanceCached(const FeatureData& featureInstance,
                                           const HandlerPtr& featureHandler) override;
  void DeleteUnusedUrlFiles(const FeatureList& featureInstances, const HandlerPtr& featureHandler) override;
  std::shared_ptr<Texture> LoadTextureFromCache(const HandlerPtr& handler, const std::string& url) override;

  // Null for a handler without files.
  std::shared_ptr<IFeatureTypeUrlFileCaching> GetUrlFileCachingForFeatureType(const HandlerPtr& handler);

 private:
  std::shared_ptr<IFeatureTypeUrlFileCachingFactory> factory;
  std::shared_ptr<cloud::IUrlCacherFactory> urlCacherFactory;
  // Keyed by feature type and not by handler. Entries are added on first use and stay, which
  // preserves the queue and the fiber of a type between calls.
  OrderedMap<std::string, std::shared_ptr<IFeatureTypeUrlFileCaching>> featureTypeToUrlFileCaching;
};

}  // namespace tobrin::liveops
