#include "ads/crosspromotion/limited_url_cacher.h"

#include <cctype>
#include <set>

#include "ads/crosspromotion/asset_check.h"
#include "base/background_work.h"
#include "base/files.h"
#include "core/files/digests.h"
#include "engine/net/web_request.h"
#include "engine/system/application.h"
#include "platform/logging/log.h"

namespace tobrin::ads::CrossPromotion {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLogCategory = "CrossPromotion";
constexpr std::chrono::seconds kDownloadTime{30};

// ".png" of "https://host/a/b.png?v=2"; nothing for what looks like no short extension.
std::string ExtensionOf(std::string_view url) {
  const std::string_view path = url.substr(0, url.find_first_of("?#"));
  const size_t dot = path.rfind('.');
  if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) return "";
  const std::string_view extension = path.substr(dot + 1);
  const bool isShort = !extension.empty() && extension.size() <= 5 &&
                       std::ranges::all_of(extension, [](unsigned char letter) { return std::isalnum(letter); });
  return isShort ? "." + std::string(extension) : "";
}

// Checks the bytes that `read` gives on one of the background workers, and leaves there why they may not be kept:
// unpacking a picture of a megabyte, or opening a film, takes longer than a frame. Whatever the reading or the check
// throws fails the file.
Routine CheckAside(AssetCheck check, std::function<std::string()> read,
                   std::shared_ptr<std::optional<std::string>> why) {
  const auto work = BackgroundWork::Start([check = std::move(check), read = std::move(read), why] {
    try {
      *why = check(read());
    } catch (const std::exception& error) {
      *why = std::string("The file could not be read: ") + error.what();
    } catch (...) {
      *why = std::string("The file could not be read.");
    }
  });
  while (!work->IsDone()) co_yield kNextFrame;
}

}  // namespace

AssetRules PictureRules() {
  return {kLargestPictureBytes, [](std::string_view bytes) { return CheckPicture(bytes, kLargestPictureSide); }, "",
          "picture"};
}

AssetRules IconRules() {
  return {kLargestIconBytes, [](std::string_view bytes) { return CheckPicture(bytes, kLargestIconSide); }, "", "icon"};
}

AssetRules VideoRules(int durationMilliseconds) {
  return {kLargestVideoBytes,
          [durationMilliseconds](std::string_view bytes) { return CheckVideo(bytes, durationMilliseconds); }, ".ogv",
          "video of " + std::to_string(durationMilliseconds) + " ms"};
}

fs::path CacheFileOf(const fs::path& folder, const std::string& url) {
  return engine::Application::DataFolder() / "cache" / folder / (core::Md5Utilities::CreateMd5(url) + ExtensionOf(url));
}

int PruneCacheFolder(const fs::path& folder, const std::set<std::string>& keptUrls) {
  std::set<fs::path> kept;
  for (const std::string& url : keptUrls) kept.insert(CacheFileOf(folder, url));
  std::vector<fs::path> doomed;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(engine::Application::DataFolder() / "cache" / folder, ignored)) {
    if (entry.is_regular_file(ignored) && !kept.contains(entry.path())) doomed.push_back(entry.path());
  }
  for (const fs::path& file : doomed) fs::remove(file, ignored);
  return static_cast<int>(doomed.size());
}

bool IsFetchable(std::string_view url) { return url.starts_with("https://") && url.size() <= kLongestUrl; }

Routine DownloadChecked(std::string url, fs::path file, AssetRules rules,
                        EnumeratorResult<std::optional<DownloadFailure>> failure) {
  if (!IsFetchable(url) || !url.ends_with(rules.urlEnding)) {
    co_return failure.Set(DownloadFailure{"The URL is not HTTPS, too long or of another kind.", true});
  }
  const auto request = engine::WebRequest::Send({.url = url, .timeout = kDownloadTime, .maxBytes = rules.maxBytes});
  co_yield request;
  if (request->WasTooLong()) co_return failure.Set(DownloadFailure{"The file is larger than its limit.", true});
  if (const auto error = request->Error()) co_return failure.Set(DownloadFailure{"The download failed: " + *error});
  if (rules.check) {
    const auto why = std::make_shared<std::optional<std::string>>();
    co_yield CheckAside(rules.check, [request] { return request->Text(); }, why);
    if (*why) co_return failure.Set(DownloadFailure{**std::move(why), true});
  }
  fs::path part = file;
  part += ".part";
  try {
    fs::create_directories(file.parent_path());
    WriteFile(part, request->Text(), Durability::SurvivesCrash);
    fs::rename(part, file);
    failure.Set(std::nullopt);
  } catch (const std::exception& error) {
    std::error_code ignored;
    fs::remove(part, ignored);
    failure.Set(DownloadFailure{std::string("The file could not be written: ") + error.what()});
  }
}

void RejectedAssets::Bar(const std::string& url, const std::string& reason) {
  if (!barred.insert(url).second) return;
  Log::Info(kLogCategory, "Rejected {}: {}", url, reason);
  analytics.LogEvent(platform::ClientErrorEvent{
      .errorName = std::string("CrossPromotionAssetRejected"), .data0 = url.substr(0, 200), .data1 = reason});
}

void LimitedUrlCacherData::Describe(TypeBuilder<LimitedUrlCacherData>& type) {
  type.Json("CacheTimeStamps", &LimitedUrlCacherData::CacheTimeStamps);
}

// What the cache shares with its download and its checks, so that none of them outlives what it uses.
struct LimitedUrlCacher::Shared {
  fs::path folder;
  int cacheLimit = 0;
  AssetRules rules;
  std::shared_ptr<platform::ILocalStorageObject<LimitedUrlCacherData>> storage;
  const core::IQuorvelDateTime& dateTimeGetter;
  std::shared_ptr<RejectedAssets> rejected;
  std::optional<LimitedUrlCacherData> cachedStorageData;
  // The check that each file has passed in this run.
  std::map<std::string, std::set<std::string>> passed;
  // The checks of kept files, by URL; a finished one stays until the next check starts.
  std::map<std::string, Fiber> checks;

  LimitedUrlCacherData& Index() {
    if (!cachedStorageData) cachedStorageData = storage->Load();
    return *cachedStorageData;
  }
  void Save() { storage->Save(Index()); }

  fs::path PathOf(const std::string& url) const { return CacheFileOf(folder, url); }

  void Touch(const std::string& url) {
    Index().CacheTimeStamps.insert_or_assign(url, dateTimeGetter.UtcNow());
    Save();
  }

  // Whether the kept file of a URL has passed these rules in this run.
  bool HasPassed(const std::string& url, const AssetRules& rules) const {
    const auto known = passed.find(url);
    return !rules.check || (known != passed.end() && known->second.contains(rules.checkName));
  }

  bool IsChecking(const std::string& url) const {
    const auto check = checks.find(url);
    return check != checks.end() && !check->second.IsTerminated();
  }

  // What the check of a kept file found. One that failed goes with its entry, and its URL is barred; one that went
  // while it was read (the system clears its cache when it likes) is only fetched again at a later ensure.
  void Settle(const std::string& url, const std::string& checkName, const std::optional<std::string>& why) {
    if (!why) {
      passed[url].insert(checkName);
      return;
    }
    passed.erase(url);
    std::error_code ignored;
    if (!fs::is_regular_file(PathOf(url), ignored)) return;
    fs::remove(PathOf(url), ignored);
    if (Index().CacheTimeStamps.erase(url) > 0) Save();
    rejected->Bar(url, *why);
  }

  // The least recently ensured entry goes, with its file, but never one under check, which may well pass. False when
  // nothing could go.
  bool EvictOne() {
    auto& stamps = Index().CacheTimeStamps;
    auto oldest = stamps.end();
    for (auto entry = stamps.begin(); entry != stamps.end(); ++entry) {
      if (IsChecking(entry->first)) continue;
      if (oldest == stamps.end() || entry->second < oldest->second) oldest = entry;
    }
    if (oldest == stamps.end()) return false;
    std::error_code ignored;
    fs::remove(PathOf(oldest->first), ignored);
    stamps.erase(oldest);
    Save();
    return true;
  }
};

LimitedUrlCacher::LimitedUrlCacher(fs::path folder, int cacheLimit, AssetRules rules,
                                   std::shared_ptr<platform::ILocalStorageObject<LimitedUrlCacherData>> storage,
                                   const core::IQuorvelDateTime& dateTimeGetter,
                                   std::shared_ptr<RejectedAssets> rejected)
    : shared(std::make_shared<Shared>(Shared{.folder = std::move(folder),
                                             .cacheLimit = cacheLimit,
                                             .rules = std::move(rules),
                                             .storage = std::move(storage),
                                             .dateTimeGetter = dateTimeGetter,
                                             .rejected = rejected})),
      rejected(std::move(rejected)) {}

LimitedUrlCacher::~LimitedUrlCacher() {
  cacheFiber.Terminate();
  for (auto& [url, check] : shared->checks) check.Terminate();
}

const LimitedUrlCacherData& LimitedUrlCacher::Index() { return shared->Index(); }

bool LimitedUrlCacher::HasFile(const std::string& url) const {
  std::error_code ignored;
  return fs::is_regular_file(GetCachePath(url), ignored);
}

bool LimitedUrlCacher::IsCached(const std::string& url) const { return HasFile(url); }

bool LimitedUrlCacher::IsReady(const std::string& url, const std::optional<AssetRules>& rules) const {
  return HasFile(url) && !shared->IsChecking(url) && shared->HasPassed(url, rules ? *rules : shared->rules);
}

bool LimitedUrlCacher::IsWorkingOn(const std::string& url) const {
  return shared->IsChecking(url) || (!cacheFiber.IsTerminated() && downloading == url);
}

fs::path LimitedUrlCacher::GetCachePath(const std::string& url) const { return shared->PathOf(url); }

void LimitedUrlCacher::EnsureAssetIsCached(const std::string& url, std::optional<AssetRules> rules) {
  AssetRules applied = rules ? *std::move(rules) : shared->rules;
  // Nothing is fetched while the kept file is read: a failure of that read must find the file that it read.
  if (shared->IsChecking(url)) {
    if (HasFile(url)) shared->Touch(url);
    return;
  }
  if (HasFile(url)) {
    shared->Touch(url);
    if (shared->HasPassed(url, applied)) return;
    std::erase_if(shared->checks, [](const auto& check) { return check.second.IsTerminated(); });
    shared->checks[url].Start(Check(shared, url, std::move(applied)));
    return;
  }
  if (rejected->IsBarred(url) || !cacheFiber.IsTerminated()) return;
  downloading = url;
  cacheFiber.Start(Download(shared, url, std::move(applied)));
}

// The kept file is read and checked aside; until it has passed, it is not ready.
Routine LimitedUrlCacher::Check(std::shared_ptr<Shared> shared, std::string url, AssetRules rules) {
  const auto why = std::make_shared<std::optional<std::string>>();
  co_yield CheckAside(rules.check, [file = shared->PathOf(url)] { return ReadFile(file); }, why);
  shared->Settle(url, rules.checkName, *why);
}

Routine LimitedUrlCacher::Download(std::shared_ptr<Shared> shared, std::string url, AssetRules rules) {
  // With every entry under check there is no room yet: a later ensure fetches it.
  if (static_cast<int>(shared->Index().CacheTimeStamps.size()) >= shared->cacheLimit && !shared->EvictOne()) co_return;
  EnumeratorResult<std::optional<DownloadFailure>> failure;
  const std::string checkName = rules.checkName;
  co_yield DownloadChecked(url, shared->PathOf(url), std::move(rules), failure);
  if (const auto& why = failure.Value()) {
    if (why->refused) shared->rejected->Bar(url, why->reason);
    co_return;
  }
  shared->passed.insert_or_assign(url, std::set<std::string>{checkName});
  shared->Touch(url);
}

}  // namespace tobrin::ads::CrossPromotion
