/*
 * Finds a portrait in the nearest place that has it and puts it on a quad. The loader asks the
 * cache, a map in front of the disk folder, and turns to the web requester on a miss; what it
 * downloads goes back into the cache before the callback runs. Routines hand pictures back through
 * a shared result that stays empty on failure, and the loader alone turns an empty result into an
 * error text. The component runs one load at a time as a fiber and ignores answers that come too
 * late. Build connects the parts by reference and has the folder checked at boot and on return to
 * the foreground.
 */
#include "social/portraits/portraits.h"

#include "base/background_work.h"
#include "base/files.h"
#include "boot/managers/manager_repository.h"
#include "engine/system/application.h"
#include "platform/logging/log.h"
#include "platform/storage/player_prefs.h"
#include "ui/common/shown.h"

namespace tobrin::social {
namespace {

constexpr std::string_view kLogCategory = "FacebookPortraits";
// Holds the week number for which the folder was last emptied.
constexpr std::string_view kCacheIdKey = "portraitsCacheId";
constexpr int64_t kSecondsAWeek = 604800;

// The bytes as a picture, or none when they are no picture.
std::shared_ptr<Texture> Decode(std::string_view bytes) {
  if (bytes.empty()) return nullptr;
  auto texture = std::make_shared<Texture>();
  return texture->LoadImage(bytes) ? texture : nullptr;
}

// The file's bytes when they hold a whole picture. Unpacking it takes a worker longer than a frame would allow.
std::optional<std::string> ReadPicture(const std::filesystem::path& file) {
  std::optional<std::string> bytes = TryReadFile(file);
  if (!bytes || bytes->empty()) return std::nullopt;
  try {
    // The decoded picture is dropped: this call is here to throw on damaged bytes, so that a
    // cut-off file counts as no picture. Other exceptions pass on to the routine that waits for
    // the worker.
    Image::Decode(*bytes);
  } catch (const FormatError&) {
    return std::nullopt;
  }
  return bytes;
}

// The picture, or the loader's error without one.
void Answer(const PortraitCallback& callback, std::shared_ptr<Texture> texture) {
  if (texture) {
    callback(std::nullopt, std::move(texture));
  } else {
    callback(std::string(PortraitLoader::kError), nullptr);
  }
}

}  // namespace

// The division drops the part week: 2013-01-07 23:59:59 is 604799 seconds in and gives 0, midnight
// a second later gives 604800 / 604800 = 1, and noon on 2013-01-15 gives 1252800 / 604800 = 2.
int PortraitDiskCache::WeekNumber(DateTime now) {
  const int64_t seconds = static_cast<int64_t>((now - DateTime(2013, 1, 1, 0, 0, 0, DateTimeKind::Utc)).TotalSeconds());
  return static_cast<int>(static_cast<int32_t>(seconds) / kSecondsAWeek);
}

// The disk methods all get their path here, so a refused key acts as a missing file when read and
// is skipped when saved. The id "1234" becomes "p1234" in the folder.
std::optional<std::filesystem::path> PortraitDiskCache::FileOf(const std::string& facebookId) const {
  if (!IsSafeFacebookId(facebookId)) return std::nullopt;
  return folder / ("p" + facebookId);
}

bool PortraitDiskCache::DoesPortraitExistOnDisk(const std::string& facebookId) const {
  const auto file = FileOf(facebookId);
  std::error_code error;
  // With the error code, exists reports a failed lookup as false instead of throwing.
  return file && std::filesystem::exists(*file, error);
}

std::shared_ptr<Texture> PortraitDiskCache::LoadPortraitFromDisk(const std::string& facebookId) const {
  const auto file = FileOf(facebookId);
  const std::optional<std::string> bytes = file ? TryReadFile(*file) : std::nullopt;
  return bytes ? Decode(*bytes) : nullptr;
}

// The id is taken by value because the routine goes on after the caller's string may be gone. The
// result stays empty for a refused key, a missing file and a damaged one alike.
Routine PortraitDiskCache::LoadPortraitFromDiskAside(std::string facebookId, PortraitResult result) const {
  const auto file = FileOf(facebookId);
  if (!file) co_return;
  // Shared with the worker, which also gets its own copy of the path: if this routine is ended
  // while it waits, the worker still writes to living memory.
  const auto read = std::make_shared<std::optional<std::string>>();
  const auto work = BackgroundWork::Start([file = *file, read] { *read = ReadPicture(file); });
  while (!work->IsDone()) co_yield kNextFrame;
  work->Rethrow();  // what is no damaged picture is the engine's to report
  if (!*read) co_return;
  // Only its size is read here; its pixels are unpacked again, on a worker, for the graphics card.
  auto texture = Texture::FromEncoded(std::move(**read));
  texture->mipmaps = false;
  result.Set(std::move(texture));
}

void PortraitDiskCache::SavePortraitToDisk(const std::string& facebookId, const Texture& portrait) {
  const auto file = FileOf(facebookId);
  if (!file) return;
  // Comes before the write, so that the folder exists and a new week's clearing can't take the
  // picture just saved.
  ValidateFbCache();
  try {
    // Stored as PNG, whatever format the picture arrived in. If the write fails with an IoError,
    // the caller's picture in memory is unaffected.
    WriteFile(*file, portrait.ToImage().EncodePng());
    Log::Debug(kLogCategory, "Cached FB portrait: {}", file->string());
  } catch (const IoError& error) {
    Log::Warning(kLogCategory, "Could not cache a portrait: {}", error.what());
  }
}

void PortraitDiskCache::ValidateFbCache() {
  const int week = WeekNumber(DateTime::UtcNow());
  // A device with no stored number reads 0, which differs from the present week, so the first run
  // clears the folder and records the week.
  const int stored = QuorvelPlayerPrefs::GetInt(kCacheIdKey, 0);
  std::error_code error;
  // Any difference counts, so a clock set back to an earlier week empties the folder too.
  if (stored != week) {
    Log::Debug(kLogCategory, "Clearing FB disk cache. Had cacheId {}. New cacheId is {}", stored, week);
    std::filesystem::remove_all(folder, error);
    QuorvelPlayerPrefs::SetInt(kCacheIdKey, week);
  }
  // Done even within the same week, in case the folder has been removed since; an existing folder
  // is no error.
  std::filesystem::create_directories(folder, error);
}

// For a picture on disk this tells only that the file exists; whether it can be decoded shows when
// it is read.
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

// Reads and decodes in the calling step. A miss is not remembered, so the next call looks on the
// disk again.
std::shared_ptr<Texture> PortraitCache::GetCachedPortrait(const std::string& facebookId) {
  if (const auto found = cachedFacebookPortraits.find(facebookId); found != cachedFacebookPortraits.end()) {
    return found->second;
  }
  std::shared_ptr<Texture> loaded = diskCache.LoadPortraitFromDisk(facebookId);
  if (loaded) cachedFacebookPortraits[facebookId] = loaded;
  return loaded;
}

Routine PortraitCache::GetCachedPortraitAside(std::string facebookId, PortraitResult result) {
  if (const auto found = cachedFacebookPortraits.find(facebookId); found != cachedFacebookPortraits.end()) {
    co_return result.Set(found->second);
  }
  const PortraitResult loaded;
  co_yield diskCache.LoadPortraitFromDiskAside(facebookId, loaded);
  // A picture downloaded while the file was read is newer than the file's.
  const auto held = loaded.Value() ? cachedFacebookPortraits.try_emplace(facebookId, loaded.Value()).first
                                   : cachedFacebookPortraits.find(facebookId);
  // Even when the file gave nothing, the lookup above finds a picture that reached memory during
  // the wait. The result stays empty when neither has one.
  if (held != cachedFacebookPortraits.end()) result.Set(held->second);
}

// Takes two requests: the first gets the picture's address, the second the picture.
Routine PortraitWebRequester::RequestPortrait(std::string facebookId, PortraitResult result) {
  const auto data = facebookRequestFactory.CreateLoadPortraitRequest(facebookId);
  co_yield data->Execute();
  const auto response = data->GetResponse();
  // A silhouette counts as no picture, so the placeholder is neither cached nor shown as the
  // friend's face.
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

// The callback may be empty; otherwise it is called once at the end of the path taken, with the
// picture or the error.
Routine PortraitLoader::LoadPortrait(std::string facebookId, PortraitCallback callback) {
  if (!IsSafeFacebookId(facebookId)) {
    // An id that could change an address or a file name is neither asked for nor stored.
    if (callback) Answer(callback, nullptr);
    co_return;
  }
  std::shared_ptr<Texture> texture;
  bool cached = cache.IsPortraitCached(facebookId);
  if (cached) {
    const PortraitResult kept;
    co_yield cache.GetCachedPortraitAside(facebookId, kept);
    texture = kept.Value();
    // A new week may have emptied the folder while the file was being read.
    cached = texture || cache.IsPortraitCached(facebookId);
  }
  if (!cached) {
    const PortraitResult downloaded;
    co_yield webRequester.RequestPortrait(facebookId, downloaded);
    texture = downloaded.Value();
    if (texture) cache.UpdateCachedPortraitAndSave(facebookId, texture);
  }
  if (callback) Answer(callback, std::move(texture));
}

// The address itself is the key, in the same map that holds the pictures by id.
Routine PortraitLoader::LoadPortraitUrl(std::string url, PortraitCallback callback) {
  std::shared_ptr<Texture> texture;
  if (cache.IsPortraitCached(url)) {
    const PortraitResult kept;
    co_yield cache.GetCachedPortraitAside(url, kept);
    texture = kept.Value();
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
  // The spinner is optional, so code that uses it directly has to test it first.
  type.Base<Component>()
      .FullName("FacebookPortraitWithProgress")
      .Field("portrait", &T::portrait)
      .Field("progress", &T::progress, MayBeEmpty());
}

// Load calls this too, because it may run before the first frame: the quad's own picture must be
// noted before a loaded one replaces it, or Reset would have the wrong picture to restore. Once
// noted, it is not taken again.
void FacebookPortraitWithProgress::OnFirstFrame() {
  if (portrait && !defaultTexture) {
    const auto material = portrait->GetMaterial();
    defaultTexture = material ? material->mainTexture : nullptr;
  }
}

void FacebookPortraitWithProgress::OnEnable() { SetShown(progress, false); }

// Ends a running load, whose steps would otherwise go on for a destroyed component.
void FacebookPortraitWithProgress::OnDestroy() {
  if (fiber) fiber->Terminate();
}

void FacebookPortraitWithProgress::Load(IPortraitLoader* portraitLoader, std::string facebookId, std::string url) {
  OnFirstFrame();
  // Copied before the id is moved into the steps below; the callback compares against it.
  lastLoadFacebookId = facebookId;
  // The old load is stopped even when there is no loader to start a new one.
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

// The id is tried first and the address after it, so when both bring a picture, the one from the
// address stays. The loader is held as a bare pointer and must outlive the steps.
Routine FacebookPortraitWithProgress::LoadSteps(IPortraitLoader* portraitLoader, std::string facebookId,
                                                std::string url) {
  SetShown(progress, true);
  // The callbacks hold this reference instead of a bare this, and test it, as the component may be
  // gone when an answer comes.
  const Ref<FacebookPortraitWithProgress> self = this;
  if (!facebookId.empty()) {
    co_yield portraitLoader->LoadPortrait(
        facebookId, [self, facebookId](const std::optional<std::string>&, std::shared_ptr<Texture> texture) {
          // If "1" is asked for and then "2", a late answer for "1" no longer matches the last id
          // and is dropped. A failed load leaves the present picture in place.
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
  // The handlers capture a bare pointer, so the disk cache has to live as long as they can be
  // called.
  lifeCycleEvents.BootCompleted.Add(diskCache.get(), [disk = diskCache.get()] { disk->ValidateFbCache(); });
  // An app left in the background over the turn of a week gets its folder emptied without a
  // restart.
  lifeCycleEvents.ApplicationWillEnterForeground.Add(diskCache.get(),
                                                     [disk = diskCache.get()] { disk->ValidateFbCache(); });
  auto cache = std::make_shared<PortraitCache>(*diskCache);
  auto requester = std::make_shared<PortraitWebRequester>(requestFactory, webRequestFactory);
  auto loader = std::make_shared<PortraitLoader>(*cache, *requester);
  // The loader and the cache hold references and own nothing they refer to, so the other parts are
  // returned with the loader and must be kept as long as it is used.
  return {loader, {diskCache, cache, requester}};
}

}  // namespace tobrin::social
