#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cloud/delivery/prerequisites.h"
#include "engine/render/texture.h"

namespace tobrin::cloud {

// Keeps downloaded files in one folder of the cache, each named after the digest of its address. A file counts as
// cached for as long as it exists.
class IUrlCacher {
 public:
  virtual ~IUrlCacher() = default;

  // Failures go to analytics, never to the caller. `success` is true when the file is on the disk.
  virtual Routine Cache(std::string url, EnumeratorResult<bool> success) = 0;
  virtual std::filesystem::path GetCachePath(const std::string& url) const = 0;
  virtual bool IsCached(const std::string& url) const = 0;
  virtual void Delete(const std::filesystem::path& path) = 0;
  virtual std::vector<std::filesystem::path> GetAllCached() const = 0;
  // One blank pixel when there is no such picture. A file that came damaged is dropped, so that it is fetched again.
  virtual std::shared_ptr<Texture> LoadTextureFromCache(const std::string& url) const = 0;
};

class IUrlCacherFactory {
 public:
  virtual ~IUrlCacherFactory() = default;
  // For the factory's own domain; null when it has none.
  virtual std::shared_ptr<IUrlCacher> Create() = 0;
  // The domain is a folder, or nested folders, in the cache. Throws ArgumentError for one that leads out of it.
  virtual std::shared_ptr<IUrlCacher> Create(const std::string& domain) = 0;
};

class UrlCacherFactory final : public IUrlCacherFactory {
 public:
  explicit UrlCacherFactory(IAnalytics& analytics, std::string domain = "")
      : analytics(analytics), defaultDomain(std::move(domain)) {}

  std::shared_ptr<IUrlCacher> Create() override;
  std::shared_ptr<IUrlCacher> Create(const std::string& domain) override;

 private:
  IAnalytics& analytics;
  std::string defaultDomain;
};

namespace UrlInfo {
// With its dot, and with a query that follows it.
std::string GetFileExtension(std::string_view url);
bool IsValidUrl(std::string_view url);
}  // namespace UrlInfo

// Its identifier is the address of a picture.
struct UrlCacherPrerequisite : Prerequisite {
  using Prerequisite::Prerequisite;
};

struct UrlCachingSystem {
  std::shared_ptr<IUrlCacherFactory> urlCacherFactory;
};

struct UrlCachingSystemBuilder : ISystemBuilder {
  static UrlCachingSystem Build(IAnalytics& analytics, IPrerequisites& prerequisites);
};

}  // namespace tobrin::cloud
