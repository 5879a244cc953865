/*
 * Loads and shows the pictures of one map tile and gives them back. Turning the tile visible
 * starts a fiber that fills the small slot and then the big one, first from shipped resources and
 * then from bundles; whatever arrives is put on the tile's own material. Shipped pictures are
 * counted by path across tiles, so an acquired path has to be released once. Hiding or destroying
 * the tile stops the fiber before the slots are emptied.
 */
#include "map/tiles/map_segment.h"

#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"
#include "map/bundles/map_asset_bundles.h"
#include "map/bundles/shared_pictures.h"
#include "map/settings/map_streamer_collection_interface.h"
#include "ui/widgets/quads.h"

namespace tobrin::map {

namespace {

constexpr int kTileQueue = 1000;  // under everything else of the map

// The shipped pictures that tiles show now, by resource path. A picture lasts only while tiles show it: the whole
// map's pictures would not fit in memory at once.
SharedPictures<engine::Texture>& ShippedPictures() {
  static SharedPictures<engine::Texture> pictures([](const std::string& path) {
    std::shared_ptr<engine::Texture> texture = engine::Resources::Load<engine::Texture>(path);
    // The resource library must not hold on to the picture as well, or it would outlive the last
    // tile that shows it.
    if (texture) engine::Resources::Library().StopKeeping(*texture);
    return texture;
  });
  return pictures;
}

// One material serves all tiles, and Showing recognises it by its pointer. Show therefore gives
// the tile a material of its own instead of changing the texture of this one.
const std::shared_ptr<engine::Material>& PlaceholderMaterial() {
  static const std::shared_ptr<engine::Material> placeholder = [] {
    auto material = std::make_shared<engine::Material>(
        engine::Shader::Opaque, std::make_shared<engine::Texture>(engine::Image({1, 1}, {128, 128, 128, 255})));
    material->renderQueue = kTileQueue;
    return material;
  }();
  return placeholder;
}

}  // namespace

void MapSegment::Describe(TypeBuilder<MapSegment>& type) {
  type.Base<ui::UIElement>()
      .Field("imageName", &MapSegment::imageName)
      .Field("imagePath", &MapSegment::imagePath)
      .Field("mapIdentifier", &MapSegment::mapIdentifier);
}

void MapSegment::OnCreate() {
  UIElement::OnCreate();
  Owner().GetOrAddComponent<ui::UITextureQuad>();
}

bool MapSegment::ElementIsVisible() const { return Owner().IsActiveSelf(); }

void MapSegment::SetElementIsVisible(bool visible) {
  if (visible) {
    Owner().SetActive(true);  // a fiber only runs on an active object
    LoadTexture(true);
  } else {
    UnloadSegmentTextures();
    Owner().SetActive(false);
  }
}

std::string_view MapSegment::Showing() const {
  const Ref<ui::UITextureQuad> quad = GetComponent<ui::UITextureQuad>();
  if (!quad || !quad->GetMaterial()) return "none";
  if (quad->GetMaterial() == PlaceholderMaterial()) return "placeholder";
  if (bigSegmentTexture && material && material->mainTexture == bigSegmentTexture->texture) return "big";
  if (smallSegmentTexture && material && material->mainTexture == smallSegmentTexture->texture) return "small";
  return "none";
}

void MapSegment::LoadTexture(bool) {
  const Ref<ui::UITextureQuad> quad = Owner().GetOrAddComponent<ui::UITextureQuad>();
  // A tile that already shows a picture keeps it while the load starts over, so it doesn't flash
  // grey.
  if (!quad->GetMaterial()) quad->SetMaterial(PlaceholderMaterial());
  loadFiber.Start(Load());
}

Routine MapSegment::Load() {
  LoadFromResources(smallSegmentTexture, imagePath + "small/" + SmallName());
  co_yield kNextFrame;
  co_yield LoadFromBundles(false);
  LoadFromResources(bigSegmentTexture, imagePath + "big/" + imageName);
  co_yield kNextFrame;
  co_yield LoadFromBundles(true);
}

void MapSegment::LoadFromResources(std::optional<SegmentTexture>& slot, const std::string& path) {
  // A restarted load comes through here again; acquiring the path a second time would leave a
  // count that the single Release doesn't cover.
  if (slot) return;
  if (auto texture = ShippedPictures().Acquire(path)) {
    slot = SegmentTexture{.texture = std::move(texture), .sharedPath = path};
    Show(slot->texture);
  }
}

Routine MapSegment::LoadFromBundles(bool big) {
  if (!mapSettings) {
    if (auto* collection = ManagerRepository::Find<IMapStreamerCollection>()) {
      mapSettings = collection->GetMapSettingsFromMapIdentifier(mapIdentifier);
    }
  }
  std::optional<SegmentTexture>& slot = big ? bigSegmentTexture : smallSegmentTexture;
  // An empty slot goes on to the bundles whatever the settings say; a filled one is replaced only
  // if they allow it.
  if (slot && (!mapSettings || !mapSettings->allowUpdatingOfResourceMapSegments)) co_return;  // shipped is final
  std::shared_ptr<engine::Texture> found;
  if (big) {
    IMapAssetBundles* bundles = CurrentMapAssetBundles();
    if (!bundles) co_return;
    // The callback shares this holder and a copy of the name, and doesn't capture the tile, so it
    // touches nothing of the tile if it runs after the load was stopped.
    const auto received = std::make_shared<std::shared_ptr<engine::Texture>>();
    const std::string name = imageName;
    co_yield bundles->DownloadBigMapSegment(
        name, [received, name](std::optional<std::string> error, std::shared_ptr<engine::AssetBundle> bundle) {
          if (error || !bundle) return;
          *received = bundle->LoadAsset<engine::Texture>(name);
          bundle->Unload();  // what was taken from it stays
        });
    found = *received;
  } else if (mapSettings && mapSettings->mapSetupAsset) {
    if (const auto bundle = mapSettings->mapSetupAsset->assetBundle.lock()) {
      found = bundle->LoadAsset<engine::Texture>(SmallName());
    }
  }
  if (!found) co_return;
  // The old picture is let go first, because overwriting the slot would lose the path it is
  // counted under.
  Release(slot);
  slot = SegmentTexture{.texture = found};
  Show(found);
}

void MapSegment::Show(const std::shared_ptr<engine::Texture>& texture) {
  if (!texture) return;
  if (!material) {
    material = std::make_shared<engine::Material>(engine::Shader::Opaque);
    material->renderQueue = kTileQueue;
  }
  // The big picture takes a few frames to reach the graphics card, which draws the small one meanwhile.
  if (bigSegmentTexture && texture == bigSegmentTexture->texture && smallSegmentTexture) {
    texture->standIn = smallSegmentTexture->texture;
  }
  material->mainTexture = texture;
  Owner().GetOrAddComponent<ui::UITextureQuad>()->SetMaterial(material);
}

void MapSegment::Release(std::optional<SegmentTexture>& slot) {
  if (!slot) return;
  // A picture from a bundle has no path and was never counted; dropping the pointer is enough.
  if (!slot->sharedPath.empty()) ShippedPictures().Release(slot->sharedPath);
  slot.reset();
}

void MapSegment::UnloadSegmentTextures() {
  loadFiber.Terminate();
  // With no material on the quad, the next LoadTexture starts from the placeholder again.
  if (const Ref<ui::UITextureQuad> quad = GetComponent<ui::UITextureQuad>()) quad->SetMaterial(nullptr);
  // The tile's material outlives the hiding, so it must drop its texture too or the picture would
  // stay in memory.
  if (material) material->mainTexture = nullptr;
  Release(bigSegmentTexture);
  Release(smallSegmentTexture);
}

void MapSegment::OnDisable() {
  // Only the loading stops here; pictures already in the slots stay until they are unloaded.
  loadFiber.Terminate();
  UIElement::OnDisable();
}

void MapSegment::OnDestroy() {
  UnloadSegmentTextures();
  material = nullptr;
}

}  // namespace tobrin::map
