#include "social/portraits/portraits.h"

#include "base/files.h"
#include "boot/managers/manager_repository.h"
#include "engine/system/application.h"
#include "platform/logging/log.h"
#include "platform/storage/player_prefs.h"
#include "ui/common/shown.h"

namespace tobrin::social {
namespace {

constexpr std::string_view kLogCategory = "FacebookPortraits";
constexpr std::string_view kCacheIdKey = "portraitsCacheId";
constexpr int64_t kSecondsAWeek = 604800;

// The picture, or the loader's error without one.
void Answer(const PortraitCallback& callback, std::shared_ptr<Texture> texture) {
  if (texture) {
    callback(std::nullopt, std::move(texture));
  } else {
    callback(std::string(PortraitLoader::kError), nullptr);
  }
}

}  // namespace

int PortraitDiskCache::WeekNumber(DateTime now) {
  const int64_t seconds = static_cast<int64_t>((now - DateTime(2013, 1, 1, 0, 0, 0, DateTimeKind::Utc)).TotalSeconds());
  return static_cast<int>(static_cast<int32_t>(seconds) / kSecondsAWeek);
}

std::optional<std::filesystem::path> PortraitDiskCache::FileOf(const std::string& facebookId) const {
  if (!IsSafeFacebookId(facebookId)) return std::nullopt;
  return folder / ("p" + facebookId);
}

bool PortraitDiskCache::DoesPortraitExistOnDisk(const std::string& facebookId) const {
  const auto file = FileOf(facebookId);
  std::error_code error;
  return file && std::filesystem::exists(*file, error);
}

Routine PortraitDiskCache::LoadPortraitFromDisk(std::string facebookId, PortraitResult result) const {
  const auto file = FileOf(facebookId);
  if (!file) co_return;
  const auto load = TextureLoad::Start(*file);
  co_yield load;
  result.Set(load->Take());
}

void PortraitDiskCache::SavePortraitToDisk(const std::string& facebookId, const Texture& portrait) {
  const auto file = FileOf(facebookId);
  if (!file) return;
  ValidateFbCache();
  try {
    WriteFile(*file, portrait.ToImage().EncodePng());
    Log::Debug(kLogCategory, "Cached FB portrait: {}", file->string());
  } catch (const IoError& error) {
    Log::Warning(kLogCategory, "Could not cache a portrait: {}", error.what());
  }
}

void PortraitDiskCache::ValidateFbCache() {
  const int week = WeekNumber(DateTime::UtcNow());
  const int stored = QuorvelPlayerPrefs::GetInt(kCacheIdKey, 0);
  std::error_code error;
  if (stored != week) {
    Log::Debug(kLogCategory, "Clearing FB disk cache. Had cacheId {}. New cacheId is {}", stored, week);
    std::filesystem::remove_all(folder, error);
    QuorvelPlayerPrefs::SetInt(kCacheIdKey, week);
  }
  std::filesystem::create_directories(folder, error);
}

bool PortraitCache::IsPortraitCached(const std::string& facebookId) const {
  return cachedFacebookPortraits.contains(facebookId) || diskCache.DoesPortraitExistOnDisk(facebookId);
}

void PortraitCache::UpdateCachedPortrait(const std::string& facebookId, std::shared_ptr<Texture> portrait) {
  cachedFacebookPortraits[facebookId] = std::move(portrait);
}

void PortraitCache::UpdateCachedPortraitAndSave(const std::string& facebookId, std::shared_ptr<Texture> portrait) {
  UpdateCachedPortrait(facebookId, portrait);
  if (portrait) diskCache.SavePortraitToDisk(facebookId, *portrait);
}

Routine PortraitCache::GetCachedPortrait(std::string facebookId, PortraitResult result) {
  if (const auto found = cachedFacebookPortraits.find(facebookId); found != cachedFacebookPortraits.end()) {
    co_return result.Set(found->second);
  }
  const PortraitResult loaded;
  co_yield diskCache.LoadPortraitFromDisk(facebookId, loaded);
  if (loaded.Value()) cachedFacebookPortraits.insert_or_assign(facebookId, loaded.Value());
  result.Set(loaded.Value());
}

Routine PortraitWebRequester::RequestPortrait(std::string facebookId, PortraitResult result) {
  const auto data = facebookRequestFactory.CreateLoadPortraitRequest(facebookId);
  co_yield data->Execute();
  const auto response = data->GetResponse();
  if (response->HasError() || !response->Data || response->Data->IsSilouette) co_return;
  co_yield RequestPortraitByUrl(response->Data->Url, result);
}

Routine PortraitWebRequester::RequestPortraitByUrl(std::string url, PortraitResult result) {
  if (!url.starts_with("https://")) co_return;
  const auto image = webRequestFactory.CreateImageRequest(url);
  co_yield image->Execute();
  if (image->DidError() || !image->Response()) co_return;
  result.Set(image->Response()->LoadAsTexture());
}

Routine PortraitLoader::LoadPortrait(std::string facebookId, PortraitCallback callback) {
  std::shared_ptr<Texture> texture;
  if (!IsSafeFacebookId(facebookId)) {
    // An id that could change an address or a file name is neither asked for nor stored.
  } else if (cache.IsPortraitCached(facebookId)) {
    const PortraitResult cached;
    co_yield cache.GetCachedPortrait(facebookId, cached);
    texture = cached.Value();
  } else {
    const PortraitResult downloaded;
    co_yield webRequester.RequestPortrait(facebookId, downloaded);
    texture = downloaded.Value();
    if (texture) cache.UpdateCachedPortraitAndSave(facebookId, texture);
  }
  if (callback) Answer(callback, std::move(texture));
}

Routine PortraitLoader::LoadPortraitUrl(std::string url, PortraitCallback callback) {
  std::shared_ptr<Texture> texture;
  if (cache.IsPortraitCached(url)) {
    const PortraitResult cached;
    co_yield cache.GetCachedPortrait(url, cached);
    texture = cached.Value();
  } else {
    const PortraitResult downloaded;
    co_yield webRequester.RequestPortraitByUrl(url, downloaded);
    texture = downloaded.Value();
    if (texture) cache.UpdateCachedPortrait(url, texture);
  }
  if (callback) Answer(callback, std::move(texture));
}

void FacebookPortraitWithProgress::Describe(TypeBuilder<FacebookPortraitWithProgress>& type) {
  using T = FacebookPortraitWithProgress;
  type.Base<Component>()
      .FullName("FacebookPortraitWithProgress")
      .Field("portrait", &T::portrait)
      .Field("progress", &T::progress, MayBeEmpty());
}

void FacebookPortraitWithProgress::OnFirstFrame() {
  if (portrait && !defaultTexture) {
    const auto material = portrait->GetMaterial();
    defaultTexture = material ? material->mainTexture : nullptr;
  }
}

void FacebookPortraitWithProgress::OnEnable() { SetShown(progress, false); }

void FacebookPortraitWithProgress::OnDestroy() {
  if (fiber) fiber->Terminate();
}

void FacebookPortraitWithProgress::Load(IPortraitLoader* portraitLoader, std::string facebookId, std::string url) {
  OnFirstFrame();
  lastLoadFacebookId = facebookId;
  if (fiber) fiber->Terminate();
  if (!portraitLoader) return;
  fiber.emplace(LoadSteps(portraitLoader, std::move(facebookId), std::move(url)));
}

void FacebookPortraitWithProgress::Reset() {
  if (fiber) fiber->Terminate();
  SetShown(progress, false);
  if (portrait) portrait->SetTexture(defaultTexture);
}

void FacebookPortraitWithProgress::SetTexture(std::shared_ptr<Texture> texture) {
  if (portrait) portrait->SetTexture(std::move(texture));
}

Routine FacebookPortraitWithProgress::LoadSteps(IPortraitLoader* portraitLoader, std::string facebookId,
                                                std::string url) {
  SetShown(progress, true);
  const Ref<FacebookPortraitWithProgress> self = this;
  if (!facebookId.empty()) {
    co_yield portraitLoader->LoadPortrait(
        facebookId, [self, facebookId](const std::optional<std::string>&, std::shared_ptr<Texture> texture) {
          if (!self || !texture || self->lastLoadFacebookId != facebookId) return;
          self->SetTexture(texture);
          if (self->portrait) self->portrait->SetColor(Color::White());
        });
  }
  if (!url.empty()) {
    co_yield portraitLoader->LoadPortraitUrl(
        url, [self](const std::optional<std::string>&, std::shared_ptr<Texture> texture) {
          if (!self || !texture) return;
          self->SetTexture(texture);
          if (self->portrait) self->portrait->SetColor(Color::White());
        });
  }
  if (self && self->progress) self->progress->SetActive(false);
}

FacebookPortraitsSystem FacebookPortraitsSystemBuilder::Build(IFacebookWebRequestFactory& webRequestFactory,
                                                              IFacebookRequestFactory& requestFactory,
                                                              IApplicationLifeCycleEvents& lifeCycleEvents) {
  auto diskCache = std::make_shared<PortraitDiskCache>(Application::DataFolder());
  lifeCycleEvents.BootCompleted.Add(diskCache.get(), [disk = diskCache.get()] { disk->ValidateFbCache(); });
  lifeCycleEvents.ApplicationWillEnterForeground.Add(diskCache.get(),
                                                     [disk = diskCache.get()] { disk->ValidateFbCache(); });
  auto cache = std::make_shared<PortraitCache>(*diskCache);
  auto requester = std::make_shared<PortraitWebRequester>(requestFactory, webRequestFactory);
  auto loader = std::make_shared<PortraitLoader>(*cache, *requester);
  return {loader, {diskCache, cache, requester}};
}

}  // namespace tobrin::social
