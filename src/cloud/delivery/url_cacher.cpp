/*
 * Downloads files over HTTPS into a cache folder for each domain, and loads them from there as
 * textures. Cache checks the URL, fetches it and writes the body under a name made from the URL's
 * MD5, logging events on the way. IsCached goes by the presence of that file alone.
 * UrlCachingPrerequisiteResolver offers a cacher to the prerequisites service, with the URL as
 * identifier, and the system builder registers it.
 */
#include "cloud/delivery/url_cacher.h"

#include <functional>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/error.h"
#include "base/files.h"
#include "base/text.h"
#include "cloud/delivery/delivery_events.h"
#include "core/files/digests.h"
#include "engine/net/web_request.h"
#include "engine/system/application.h"

namespace tobrin::cloud {
namespace {

namespace fs = std::filesystem;

fs::path FolderFor(const std::string& domain) {
  const fs::path cache = Application::DataFolder() / "cache";
  // Joining an absolute path would replace the cache folder instead of extending it, and two dots
  // could climb out of it. A plain domain such as "prerequisites" becomes the folder
  // cache/prerequisites.
  if (fs::path(domain).is_absolute() || Contains(domain, "..") || Contains(domain, cache.string())) {
    throw ArgumentError("Do not put the temporary cache path, or a way out of it, into a cacher's domain: " + domain);
  }
  return cache / domain;
}

void DropDamaged(const std::string& url, const fs::path& path, std::string_view why) {
  ReportWarning(fmt::format("The picture of {} came damaged and has been dropped from the cache: {}", url, why));
  // A failed removal is ignored; the file then stays, and the next load examines it again.
  std::error_code ignored;
  fs::remove(path, ignored);
}

class UrlCacher final : public Object, public IUrlCacher {
 public:
  UrlCacher(IAnalytics& analytics, const std::string& domain)
      : analytics(analytics), domain(domain), cachePath(FolderFor(domain)) {}

  Routine Cache(std::string url, EnumeratorResult<bool> success) override {
    // Comes before the URL check, so a file that is already there succeeds without a request or an
    // event.
    if (IsCached(url)) co_return success.Set(true);
    if (!UrlInfo::IsValidUrl(url)) co_return ReportFailure(url, "IsValidUrl error", "URL not using HTTPS!");

    analytics.LogEvent(UrlCachingStartedEvent{{url, domain}});
    const auto request = WebRequest::Get(url);
    co_yield request;
    if (request->Error()) co_return ReportFailure(url, "WWW Request error", *request->Error());
    // An empty body counts as a failure, because the empty file it would leave behind would pass
    // for a cached one.
    if (request->Text().empty()) co_return ReportFailure(url, "WWW Request error", "File is null");
    analytics.LogEvent(UrlCachingCompletedEvent{{url, domain}, static_cast<int>(request->Text().size())});
    success.Set(TryCacheFile(url, request->Text()));
  }

  // Creates the folder as a side effect, also when called through IsCached. The whole URL is
  // hashed, so two that differ only in their query get separate files.
  fs::path GetCachePath(const std::string& url) const override {
    std::error_code ignored;  // the write will say so
    fs::create_directories(cachePath, ignored);
    return cachePath / (Md5Utilities::CreateMd5(url) + UrlInfo::GetFileExtension(url));
  }

  bool IsCached(const std::string& url) const override {
    std::error_code ignored;
    return fs::is_regular_file(GetCachePath(url), ignored);
  }

  void Delete(const fs::path& path) override {
    std::error_code ignored;
    fs::remove(path, ignored);
  }

  std::vector<fs::path> GetAllCached() const override {
    std::vector<fs::path> files;
    std::error_code ignored;
    // A folder that does not exist yet yields an empty list rather than an exception. The sort
    // below is needed because directory order is unspecified.
    for (const auto& entry : fs::directory_iterator(cachePath, ignored)) {
      if (entry.is_regular_file(ignored)) files.push_back(entry.path());
    }
    std::ranges::sort(files);
    return files;
  }

  // The picture stays compressed until it is drawn, and is unpacked on a worker: decoding a big one here would stall
  // the frame that opens its view. A download that is no whole picture shows as a missing one, and goes, so that the
  // next caching fetches it again; so does one whose pixels turn out damaged only as they are unpacked.
  std::shared_ptr<Texture> LoadTextureFromCache(const std::string& url) const override {
    const fs::path path = GetCachePath(url);
    const auto bytes = TryReadFile(path);
    if (!bytes) return std::make_shared<Texture>();
    // This text stands when the check fails without an exception; a FormatError replaces it below.
    // Either way the texture stays null and the file is dropped, while the caller gets an empty
    // texture, never null.
    std::string damage = "it is no whole picture";
    std::shared_ptr<Texture> texture;
    try {
      if (Image::IsWhole(*bytes)) texture = Texture::FromEncoded(*bytes);
    } catch (const FormatError& error) {
      damage = error.what();  // such as a picture larger than any graphics card takes
    }
    if (!texture) {
      DropDamaged(url, path, damage);
      return std::make_shared<Texture>();
    }
    // A newer download in its place by then is left alone.
    texture->whenDamaged = [url, path, digest = std::hash<std::string_view>()(*bytes)](std::string_view why) {
      // Reads the file again, since it may have been deleted or replaced after the load; only the
      // same bytes are dropped. The callback holds copies and not the cacher, so the texture may
      // outlive the cacher.
      const auto now = TryReadFile(path);
      if (now && std::hash<std::string_view>()(*now) == digest) DropDamaged(url, path, why);
    };
    return texture;
  }

 private:
  // The try covers the whole body, so a standard exception from the write becomes an error event
  // and false, and does not escape into the routine that called.
  bool TryCacheFile(const std::string& url, std::string_view bytes) try {
    analytics.LogEvent(UrlCachingWriteAllBytesStartedEvent{{url, domain}});
    // A half-written file would count as cached, so the write asks for the durability that
    // survives a crash.
    WriteFile(GetCachePath(url), bytes, Durability::SurvivesCrash);
    analytics.LogEvent(UrlCachingWriteAllBytesCompletedEvent{{url, domain}});
    return true;
  } catch (const std::exception& error) {
    ReportFailure(url, "WriteAllBytes error", "Failed to write file to disk", error.what());
    return false;
  }

  void ReportFailure(const std::string& url, std::string name, std::string message,
                     std::optional<std::string> exception = {}) {
    analytics.LogEvent(UrlCachingErrorEvent{{url, domain}, std::move(name), std::move(message), std::move(exception)});
  }

  IAnalytics& analytics;
  std::string domain;
  fs::path cachePath;
};

class UrlCachingPrerequisiteResolver final : public Object, public IPrerequisiteResolver {
 public:
  explicit UrlCachingPrerequisiteResolver(std::shared_ptr<IUrlCacher> urlCacher) : urlCacher(std::move(urlCacher)) {}

  // Stored in the records of resolved assets. With a changed id, Cleanup would find no resolver
  // for the old records and keep them along with their files.
  std::string GetId() const override { return "url-cacher-prerequisite-resolver"; }
  const std::type_info& PrerequisiteType() const override { return typeid(UrlCacherPrerequisite); }

  bool IsFulfilled(const Prerequisite& prerequisite) const override {
    // An empty identifier is never fulfilled, and Resolve skips it without touching the result.
    return !prerequisite.GetIdentifier().empty() && urlCacher->IsCached(prerequisite.GetIdentifier());
  }

  Routine Resolve(std::shared_ptr<const Prerequisite> prerequisite, EnumeratorResult<bool> result) override {
    if (!prerequisite->GetIdentifier().empty()) co_yield urlCacher->Cache(prerequisite->GetIdentifier(), result);
  }

  void DeleteAsset(const std::string& prerequisiteId) override {
    // The identifier is the URL, so the path can be worked out again from the stored record alone.
    urlCacher->Delete(urlCacher->GetCachePath(prerequisiteId));
  }

  std::shared_ptr<Asset> LoadAsset(const Prerequisite& prerequisite) override {
    return urlCacher->LoadTextureFromCache(prerequisite.GetIdentifier());
  }

 private:
  std::shared_ptr<IUrlCacher> urlCacher;
};

}  // namespace

// Returns null when no default domain is set, after logging an error event, so callers must check
// the result.
std::shared_ptr<IUrlCacher> UrlCacherFactory::Create() {
  if (!defaultDomain.empty()) return Create(defaultDomain);
  analytics.LogEvent(ClientErrorEvent{.errorName = "UrlCacherFactoryNoDomain"});
  return nullptr;
}

std::shared_ptr<IUrlCacher> UrlCacherFactory::Create(const std::string& domain) {
  return std::make_shared<UrlCacher>(analytics, domain);
}

std::string UrlInfo::GetFileExtension(std::string_view url) {
  // Only the part after the last slash counts; without a slash, rfind gives npos and adding 1
  // wraps to 0, which takes the whole string. So "v1.2/pic" and "pic." give nothing, and
  // "a/b.tar.gz" gives ".gz".
  const std::string_view segment = url.substr(url.rfind('/') + 1);
  const size_t dot = segment.rfind('.');
  return dot == segment.npos || segment.ends_with('.') ? "" : std::string(segment.substr(dot));
}

// The comparison is case-sensitive, so a scheme in capitals is refused.
bool UrlInfo::IsValidUrl(std::string_view url) { return url.starts_with("https://"); }

UrlCachingSystem UrlCachingSystemBuilder::Build(IAnalytics& analytics, IPrerequisites& prerequisites) {
  const auto factory = std::make_shared<UrlCacherFactory>(analytics);
  // Until this registration, asking about a UrlCacherPrerequisite throws a KeyError. The domain of
  // its own keeps these files in a folder apart from those of cachers with other domains.
  prerequisites.Register(std::make_shared<UrlCachingPrerequisiteResolver>(factory->Create("prerequisites")));
  return {factory};
}

}  // namespace tobrin::cloud
