#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "engine/render/texture.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "social/facebook/facebook_requests.h"
#include "ui/widgets/quads.h"

// Friends' pictures by social network id: in memory for the run, on disk for the week, from the network otherwise.
namespace tobrin::social {

using PortraitResult = EnumeratorResult<std::shared_ptr<Texture>>;

class IPortraitDiskCache {
 public:
  virtual ~IPortraitDiskCache() = default;
  virtual bool DoesPortraitExistOnDisk(const std::string& facebookId) const = 0;
  // None when there is no file, or it holds no picture.
  virtual std::shared_ptr<Texture> LoadPortraitFromDisk(const std::string& facebookId) const = 0;
  virtual void SavePortraitToDisk(const std::string& facebookId, const Texture& portrait) = 0;
  // The same, with the file read and checked on a background worker, so that a list of friends opens without waiting
  // for their faces: at least a frame later, or in the same step on a stepped clock. The picture stays packed.
  virtual Routine LoadPortraitFromDiskAside(std::string facebookId, PortraitResult result) const = 0;
};

// The folder "fb_cache" of the data folder, emptied when a new week begins. A key that could leave the folder is never
// a file name.
class PortraitDiskCache final : public Object, public IPortraitDiskCache {
 public:
  explicit PortraitDiskCache(std::filesystem::path dataFolder) : folder(std::move(dataFolder) / "fb_cache") {}

  bool DoesPortraitExistOnDisk(const std::string& facebookId) const override;
  std::shared_ptr<Texture> LoadPortraitFromDisk(const std::string& facebookId) const override;
  void SavePortraitToDisk(const std::string& facebookId, const Texture& portrait) override;
  Routine LoadPortraitFromDiskAside(std::string facebookId, PortraitResult result) const override;
  void ValidateFbCache();

  // Whole weeks since 2013-01-01, which turn on Tuesdays.
  static int WeekNumber(DateTime now);

 private:
  std::optional<std::filesystem::path> FileOf(const std::string& facebookId) const;
  std::filesystem::path folder;
};

class IPortraitCache {
 public:
  virtual ~IPortraitCache() = default;
  virtual bool IsPortraitCached(const std::string& facebookId) const = 0;
  virtual void UpdateCachedPortrait(const std::string& facebookId, std::shared_ptr<Texture> portrait) = 0;
  virtual void UpdateCachedPortraitAndSave(const std::string& facebookId, std::shared_ptr<Texture> portrait) = 0;
  // From memory, or from the disk, after which memory keeps it.
  virtual std::shared_ptr<Texture> GetCachedPortrait(const std::string& facebookId) = 0;
  // The same with the disk read aside; from memory in the step that asks. A picture that memory came to hold while the
  // file was read, as one just downloaded, stays and is the answer.
  virtual Routine GetCachedPortraitAside(std::string facebookId, PortraitResult result) = 0;
};

class PortraitCache final : public IPortraitCache {
 public:
  explicit PortraitCache(IPortraitDiskCache& diskCache) : diskCache(diskCache) {}
  bool IsPortraitCached(const std::string& facebookId) const override;
  void UpdateCachedPortrait(const std::string& facebookId, std::shared_ptr<Texture> portrait) override;
  void UpdateCachedPortraitAndSave(const std::string& facebookId, std::shared_ptr<Texture> portrait) override;
  std::shared_ptr<Texture> GetCachedPortrait(const std::string& facebookId) override;
  Routine GetCachedPortraitAside(std::string facebookId, PortraitResult result) override;

 private:
  std::map<std::string, std::shared_ptr<Texture>> cachedFacebookPortraits;
  IPortraitDiskCache& diskCache;
};

class IPortraitWebRequester {
 public:
  virtual ~IPortraitWebRequester() = default;
  virtual Routine RequestPortrait(std::string facebookId, PortraitResult result) = 0;
  virtual Routine RequestPortraitByUrl(std::string url, PortraitResult result) = 0;
};

class PortraitWebRequester final : public Object, public IPortraitWebRequester {
 public:
  PortraitWebRequester(IFacebookRequestFactory& facebookRequestFactory, IFacebookWebRequestFactory& webRequestFactory)
      : facebookRequestFactory(facebookRequestFactory), webRequestFactory(webRequestFactory) {}
  Routine RequestPortrait(std::string facebookId, PortraitResult result) override;
  // Only a picture at a secure address is fetched.
  Routine RequestPortraitByUrl(std::string url, PortraitResult result) override;

 private:
  IFacebookRequestFactory& facebookRequestFactory;
  IFacebookWebRequestFactory& webRequestFactory;
};

// Called with (none, the picture), or with ("Error loading portrait", none).
using PortraitCallback = std::function<void(const std::optional<std::string>& error, std::shared_ptr<Texture>)>;

class IPortraitLoader {
 public:
  virtual ~IPortraitLoader() = default;
  virtual Routine LoadPortrait(std::string facebookId, PortraitCallback callback) = 0;
  // Kept in memory alone.
  virtual Routine LoadPortraitUrl(std::string url, PortraitCallback callback) = 0;
};

// Reads the disk aside: a face in memory is answered in the step that asks, one on disk a frame later at least, and one
// whose file a new week took while it was being read is fetched from the network as one never kept.
class PortraitLoader final : public Object, public IPortraitLoader {
 public:
  static constexpr std::string_view kError = "Error loading portrait";

  PortraitLoader(IPortraitCache& cache, IPortraitWebRequester& webRequester)
      : cache(cache), webRequester(webRequester) {}
  Routine LoadPortrait(std::string facebookId, PortraitCallback callback) override;
  Routine LoadPortraitUrl(std::string url, PortraitCallback callback) override;

 private:
  IPortraitCache& cache;
  IPortraitWebRequester& webRequester;
};

// A friend's picture on a quad, with a spinner while it loads; the quad's own picture until then.
class FacebookPortraitWithProgress final : public Component {
 public:
  static void Describe(TypeBuilder<FacebookPortraitWithProgress>& type);

  // Either may be empty.
  void Load(IPortraitLoader* portraitLoader, std::string facebookId, std::string url = {});
  void Reset();
  void SetTexture(std::shared_ptr<Texture> texture);

  Ref<UITextureQuad> portrait;
  Ref<SceneObject> progress;

 protected:
  void OnFirstFrame() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  Routine LoadSteps(IPortraitLoader* portraitLoader, std::string facebookId, std::string url);

  std::string lastLoadFacebookId;
  std::optional<Fiber> fiber;
  std::shared_ptr<Texture> defaultTexture;
};

struct FacebookPortraitsSystem {
  std::shared_ptr<IPortraitLoader> portraitLoader;
  Owned parts;
};

struct FacebookPortraitsSystemBuilder : ISystemBuilder {
  static FacebookPortraitsSystem Build(IFacebookWebRequestFactory& webRequestFactory,
                                       IFacebookRequestFactory& requestFactory,
                                       IApplicationLifeCycleEvents& lifeCycleEvents);
};

}  // namespace tobrin::social
