/*
 * Puts downloaded textures on map objects and fetches bundles into the download cache ahead of
 * their use. A TextureStreamer waits for the manager and its bundle list, requests its bundle,
 * shows the texture and holds a reference until it is destroyed. Alongside, EndlessUpdate watches
 * a flag of the data provider and downloads the bundles due at the player's level, without keeping
 * them loaded. Both ways go through DownloadAssetBundle, which lets one download run at a time.
 */
#include "map/bundles/texture_streamer.h"

#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "progression/main/main_progression.h"

namespace tobrin::map {

void TextureStreamerSettings::TextureStreamerElement::Describe(TypeBuilder<TextureStreamerElement>& type) {
  type.Field("cacheAtLevelNr", &TextureStreamerElement::cacheAtLevelNr)
      .Field("assetBundleName", &TextureStreamerElement::assetBundleName);
}

void TextureStreamerSettings::Describe(TypeBuilder<TextureStreamerSettings>& type) {
  type.Base<Asset>().Field("assetBundlesToCacheAtLevelUnlock",
                           &TextureStreamerSettings::assetBundlesToCacheAtLevelUnlock);
}

// Links a request to its pooled download: the request clears the callback when terminated, and the
// download sets done.
struct TextureStreamerAssetBundleManager::Pending {
  MapBundleCallback callback;
  bool done = false;
};

// Starts the update loop as well; a manager made through the constructor alone would not fetch
// bundles ahead of time.
std::shared_ptr<TextureStreamerAssetBundleManager> TextureStreamerAssetBundleManager::CreateInstance(
    std::shared_ptr<IDataProvider> dataProvider, cloud::IAssetBundleDownloader& assetBundleDownloader) {
  auto manager = std::make_shared<TextureStreamerAssetBundleManager>(std::move(dataProvider), assetBundleDownloader);
  FiberCtrl::Pool().Run(manager->EndlessUpdate());
  return manager;
}

TextureStreamerAssetBundleManager::TextureStreamerAssetBundleManager(
    std::shared_ptr<IDataProvider> dataProvider, cloud::IAssetBundleDownloader& assetBundleDownloader)
    : assetBundleDownloader(assetBundleDownloader), dataProvider(std::move(dataProvider)) {
  instance = this;
}

TextureStreamerAssetBundleManager::~TextureStreamerAssetBundleManager() {
  // A newer manager may have taken over the pointer, and it has to stay registered.
  if (instance == this) instance = nullptr;
}

std::optional<int> TextureStreamerAssetBundleManager::ReferenceCount(const std::string& name) const {
  const auto found = cachedAssetBundles.find(name);
  return found == cachedAssetBundles.end() ? std::nullopt : std::optional<int>(found->second.refCount);
}

// An unknown name is ignored. Entries start at 0, so with two streamers on one bundle the count
// goes 1, 2, then 1, 0 as they are destroyed, and the bundle unloads with the second.
void TextureStreamerAssetBundleManager::ChangeReferenceCount(const std::string& name, int change) {
  const auto found = cachedAssetBundles.find(name);
  if (found == cachedAssetBundles.end()) return;
  found->second.refCount += change;
  if (found->second.refCount != 0) return;
  if (found->second.assetBundle) found->second.assetBundle->Unload();
  cachedAssetBundles.erase(found);
}

// False also while the list is still empty, which keeps TextureStreamer::Load waiting instead of
// failing on a bundle that is not listed yet.
bool TextureStreamerAssetBundleManager::IsAssetbundelsAvailable() const {
  return dataProvider && !dataProvider->GetAssetBundleManager().AvailableAssetBundles().empty();
}

Routine TextureStreamerAssetBundleManager::DownloadAssetBundle(std::string assetBundleName,
                                                               MapBundleCallback callback) {
  const cloud::AssetBundleInfo* info =
      dataProvider ? dataProvider->GetAssetBundleManager().AvailableAssetBundles().Find(assetBundleName) : nullptr;
  if (!info) {
    if (callback) callback("Assetbundle not present in available asset bundles", nullptr);
    co_return;
  }
  // Copied before the waits below, so that the pointer into the bundle list is not needed after
  // other fibers have run.
  const std::string url = info->EscapedUrl();
  const auto pending = std::make_shared<Pending>(Pending{.callback = std::move(callback)});
  co_yield Fiber::OnTerminate{[pending] { pending->callback = nullptr; }};
  while (requestInProgress) co_yield kNextFrame;
  // Checked after the wait, as the previous download may have brought this very bundle. A call
  // without a callback goes on to download all the same, since a loaded bundle gives it nothing to
  // receive.
  if (const auto cached = cachedAssetBundles.find(assetBundleName); cached != cachedAssetBundles.end()) {
    if (pending->callback) {
      pending->callback(std::nullopt, cached->second.assetBundle);
      co_return;
    }
  }
  requestInProgress = true;
  // On the pool, so the download completes and frees its turn even if the requesting fiber is
  // terminated.
  FiberCtrl::Pool().Run(Download(assetBundleName, url, pending));
  while (!pending->done) co_yield kNextFrame;
}

Routine TextureStreamerAssetBundleManager::Download(std::string name, std::string url,
                                                    std::shared_ptr<Pending> pending) {
  // Set up before the download starts, so each way out lets the next request in and ends the wait
  // of this one.
  co_yield Fiber::OnExit{[this, pending] {
    requestInProgress = false;
    pending->done = true;
  }};
  EnumeratorResult<cloud::DownloadResult> result;
  co_yield assetBundleDownloader.DownloadAssetBundle(url, result);
  const cloud::DownloadResult& got = result.Value();
  std::optional<std::string> error;
  std::shared_ptr<engine::AssetBundle> bundle;
  if (got.Success()) {
    bundle = got.assetBundle;
  } else {
    error = "TextureStreamerAssetBundleManager/DownloadAssetInternal. " + got.error;
  }
  if (!pending->callback) {
    // A bundle already in the table may be in use by streamers, so it is not unloaded here.
    if (bundle && !cachedAssetBundles.contains(name)) bundle->Unload();  // only the download cache wanted it
    co_return;
  }
  // The entry must exist before the callback, because Show acquires it by name. An entry already
  // there keeps its bundle and its count.
  if (bundle && !cachedAssetBundles.contains(name)) cachedAssetBundles[name] = {.assetBundle = bundle, .refCount = 0};
  pending->callback(error, bundle);
}

Routine TextureStreamerAssetBundleManager::DownloadNonCachedAssetBundles(int levelNr) {
  // Returns before the exit handler is registered; otherwise a second call would clear the flag of
  // the run in progress.
  if (updateAssetBundlesInProgress) co_return;
  co_yield Fiber::OnExit{[this] { updateAssetBundlesInProgress = false; }};
  updateAssetBundlesInProgress = true;
  // A copy, because the loop is suspended during downloads.
  const auto elements = TextureStreamerSettings::Instance().assetBundlesToCacheAtLevelUnlock;
  for (const auto& element : elements) {
    // At level 40, elements marked 40 or lower are due and one marked 41 is skipped.
    if (levelNr < element.cacheAtLevelNr) continue;
    const cloud::AssetBundleInfo* info =
        dataProvider->GetAssetBundleManager().AvailableAssetBundles().Find(element.assetBundleName);
    if (!info || assetBundleDownloader.IsAssetBundleCached(info->EscapedUrl())) continue;
    // With no callback, Download unloads the bundle once it has arrived, unless the table already
    // holds that name. Waiting here fetches the elements one after another.
    co_yield DownloadAssetBundle(element.assetBundleName, nullptr);
  }
}

Routine TextureStreamerAssetBundleManager::EndlessUpdate() {
  for (;;) {
    if (dataProvider && dataProvider->PendingDoUpdateAssetBundles()) {
      // Cleared before the downloads, so that a request raised while they run is not lost: the
      // loop looks again straight afterwards.
      dataProvider->SetPendingDoUpdateAssetBundles(false);
      co_yield DownloadNonCachedAssetBundles(dataProvider->FarthestCompletedLevelHumanNumber());
      continue;
    }
    // Gives way to other fibers between looks; without it the loop would never yield while nothing
    // is pending.
    co_yield Fiber::Wait{0.5f};
  }
}

const cloud::IAvailableAssetBundleHandler& TextureStreamerAssetBundleManagerProvider::GetAssetBundleManager() const {
  return ManagerRepository::Get<cloud::IAvailableAssetBundleHandler>();
}

int TextureStreamerAssetBundleManagerProvider::FarthestCompletedLevelHumanNumber() const {
  return ManagerRepository::Get<progression::IMainProgression>().GetFarthestCompletedLevelHumanNumber();
}

void TextureStreamer::Describe(TypeBuilder<TextureStreamer>& type) {
  type.Base<Component>().Field("assetBundleName", &TextureStreamer::assetBundleName);
}

void TextureStreamer::OnCreate() { fiber.Start(Load(assetBundleName, this)); }

// Asks for the instance again each frame, as the manager may be created after this component or
// replaced while it waits.
Routine TextureStreamer::Load(std::string name, Ref<TextureStreamer> streamer) {
  TextureStreamerAssetBundleManager* manager = TextureStreamerAssetBundleManager::Instance();
  while (!manager || !manager->IsAssetbundelsAvailable()) {
    co_yield kNextFrame;
    manager = TextureStreamerAssetBundleManager::Instance();
  }
  // The streamer is checked again when the download returns, since it may have gone in the
  // meantime.
  co_yield manager->DownloadAssetBundle(name, [streamer](std::optional<std::string> error, auto bundle) {
    if (!error && bundle && streamer) streamer->Show(std::move(bundle));
  });
}

// The texture is looked up under the bundle's own name. The bundle is acquired only once the
// texture is in place, so a missing texture or renderer takes no reference.
void TextureStreamer::Show(std::shared_ptr<engine::AssetBundle> bundle) {
  const auto texture = bundle->LoadAsset<engine::Texture>(assetBundleName);
  const Ref<engine::MeshRenderer> renderer = GetComponent<engine::MeshRenderer>();
  if (!texture || !renderer) return;
  renderer->OwnMaterial().mainTexture = texture;
  if (auto* manager = TextureStreamerAssetBundleManager::Instance()) manager->AcquireAssetBundle(assetBundleName);
  usingTextureFromAssetbundle = true;
}

// The fiber is terminated first, so a late download cannot call Show and acquire the bundle after
// this point. The flag pairs the release with the acquire in Show, and the manager may already be
// gone.
void TextureStreamer::OnDestroy() {
  fiber.Terminate();
  if (!usingTextureFromAssetbundle) return;
  if (auto* manager = TextureStreamerAssetBundleManager::Instance()) manager->ReleaseAssetBundle(assetBundleName);
}

}  // namespace tobrin::map
