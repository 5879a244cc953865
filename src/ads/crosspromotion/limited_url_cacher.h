#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "base/date_time.h"
#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "core/time/clock.h"
#include "platform/analytics/analytics.h"
#include "platform/storage/local_storage_object.h"

// The downloaded files of cross-promotion's ads: a few of each kind, the least recently used going first. What a server
// sends is outside input, so a file is kept only once it has passed its check.
namespace tobrin::ads::CrossPromotion {

// Nothing when the bytes may be kept; otherwise why not.
using AssetCheck = std::function<std::optional<std::string>(std::string_view bytes)>;

// A download's limits and its check.
struct AssetRules {
  size_t maxBytes = 0;
  AssetCheck check;
  std::string urlEnding;  // that every URL of its kind must have
  // Names the check: a kept file is checked again when it is wanted under another, and once in each run.
  std::string checkName = {};
};

constexpr size_t kLargestPictureBytes = 2 << 20;
constexpr size_t kLargestIconBytes = 256 << 10;
constexpr size_t kLargestVideoBytes = 8 << 20;
constexpr size_t kLongestUrl = 2000;

// What a picture, an icon or a side button's picture, and a video of that length must be.
AssetRules PictureRules();
AssetRules IconRules();
AssetRules VideoRules(int durationMilliseconds);

// The file of a URL in a folder of the data folder's cache, "CrossPromotion/Texture": the digest of the URL, and its
// extension.
std::filesystem::path CacheFileOf(const std::filesystem::path& folder, const std::string& url);

// At start: deletes every file of the folder that is not the file of one of these URLs, a half-written one among them.
// Returns how many went.
int PruneCacheFolder(const std::filesystem::path& folder, const std::set<std::string>& keptUrls);

// Whether a URL may be fetched at all: HTTPS, and no longer than 2,000 characters.
bool IsFetchable(std::string_view url);

// Why a download was not kept. A refused one is never fetched again in the run; a failed one may be later.
struct DownloadFailure {
  std::string reason;
  bool refused = false;
};

// Fetches a URL within 30 s and its limit, checks it, and writes it under a temporary name that becomes `file` only
// once it has passed. Ends with what went wrong, or with nothing.
Routine DownloadChecked(std::string url, std::filesystem::path file, AssetRules rules,
                        EnumeratorResult<std::optional<DownloadFailure>> failure);

// The URLs whose files failed their checks in this run, which are never fetched again in it, each reported once.
class RejectedAssets {
 public:
  explicit RejectedAssets(platform::IAnalytics& analytics) : analytics(analytics) {}

  bool IsBarred(const std::string& url) const { return barred.contains(url); }
  void Bar(const std::string& url, const std::string& reason);

 private:
  platform::IAnalytics& analytics;
  std::set<std::string> barred;
};

// The index of one cache: when each URL that it holds was last ensured.
struct LimitedUrlCacherData {
  static void Describe(TypeBuilder<LimitedUrlCacherData>& type);
  std::map<std::string, DateTime> CacheTimeStamps;
};

class ILimitedUrlCacher {
 public:
  virtual ~ILimitedUrlCacher() = default;
  // Makes the file present, or starts to. The cache's own rules apply unless others are given. A present file becomes
  // the most recently used at once. A kept file is checked again, aside, under other rules and once in each run; one
  // that fails them now (a clip whose ad gives it another length, a file damaged since) goes, and its URL is barred for
  // the run.
  virtual void EnsureAssetIsCached(const std::string& url, std::optional<AssetRules> rules = std::nullopt) = 0;
  // Whether the file is at its cache path, checked or not.
  virtual bool IsCached(const std::string& url) const = 0;
  // Whether the file may be shown: it is there, no check of it runs, and it has passed these rules (the cache's own
  // unless others are given) in this run, or they ask for no check.
  virtual bool IsReady(const std::string& url, const std::optional<AssetRules>& rules = std::nullopt) const = 0;
  virtual std::filesystem::path GetCachePath(const std::string& url) const = 0;
  // Whether its file failed its check in this run.
  virtual bool IsRejected(const std::string& url) const = 0;
};

class LimitedUrlCacher final : public ILimitedUrlCacher {
 public:
  // `folder` is below the data folder's cache, as "CrossPromotion/Texture".
  LimitedUrlCacher(std::filesystem::path folder, int cacheLimit, AssetRules rules,
                   std::shared_ptr<platform::ILocalStorageObject<LimitedUrlCacherData>> storage,
                   const core::IQuorvelDateTime& dateTimeGetter, std::shared_ptr<RejectedAssets> rejected);
  ~LimitedUrlCacher() override;

  void EnsureAssetIsCached(const std::string& url, std::optional<AssetRules> rules = std::nullopt) override;
  bool IsCached(const std::string& url) const override;
  bool IsReady(const std::string& url, const std::optional<AssetRules>& rules = std::nullopt) const override;
  std::filesystem::path GetCachePath(const std::string& url) const override;
  bool IsRejected(const std::string& url) const override { return rejected->IsBarred(url); }

  // Whether the download or the check of a URL runs.
  bool IsWorkingOn(const std::string& url) const;

  // The URLs in the index, for the pruning at start and the driver.
  const LimitedUrlCacherData& Index();

 private:
  struct Shared;
  static Routine Check(std::shared_ptr<Shared> shared, std::string url, AssetRules rules);
  static Routine Download(std::shared_ptr<Shared> shared, std::string url, AssetRules rules);

  bool HasFile(const std::string& url) const;

  std::shared_ptr<Shared> shared;
  std::shared_ptr<RejectedAssets> rejected;
  Fiber cacheFiber;
  std::string downloading;  // the URL that the cache fiber runs for
};

class ILimitedUrlCacherRetriever {
 public:
  virtual ~ILimitedUrlCacherRetriever() = default;
  // The video cache for a URL that ends in ".ogv", the picture cache for any other.
  virtual ILimitedUrlCacher& GetLimitedUrlCacher(const std::string& url) = 0;
};

class LimitedUrlCacherRetriever final : public ILimitedUrlCacherRetriever {
 public:
  LimitedUrlCacherRetriever(std::shared_ptr<ILimitedUrlCacher> textureCacher,
                            std::shared_ptr<ILimitedUrlCacher> videoCacher)
      : textureCacher(std::move(textureCacher)), videoCacher(std::move(videoCacher)) {}

  ILimitedUrlCacher& GetLimitedUrlCacher(const std::string& url) override {
    return url.ends_with(".ogv") ? *videoCacher : *textureCacher;
  }

 private:
  std::shared_ptr<ILimitedUrlCacher> textureCacher;
  std::shared_ptr<ILimitedUrlCacher> videoCacher;
};

}  // namespace tobrin::ads::CrossPromotion
