/*
 * Builds a scrolling map from its settings and view set-up, and brings its elements, tiles and end
 * piece in as they near the view. Initialize creates the holders, the pool, the tile checkers and
 * the element window; OnUpdate then turns the scroll position into windows along y that decide
 * what comes and goes. The element window calls back into Spawn and Despawn, where each alive
 * element is owned by a spawner that takes its copy from the pool or from a bundle. TearDown gives
 * copies and pictures back before their holders go, so that Initialize can run again.
 */
#include "map/streaming/map_streamer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/json.h"
#include "base/text.h"
#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_ctrl.h"
#include "core/json/encoder.h"
#include "core/json/encoder_repository.h"
#include "engine/assets/resources.h"
#include "engine/render/camera.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"
#include "map/bundles/map_asset_bundles.h"
#include "map/dots/map_dot_base.h"
#include "map/streaming/map_element_pool.h"
#include "map/tiles/map_segment.h"
#include "map/tiles/tile_layout.h"
#include "platform/logging/log.h"
#include "views/instantiator/instantiator.h"
#include "views/manager/ui_view_layer.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/ui_view.h"

namespace tobrin::map {

namespace {

constexpr std::string_view kLogCategory = "MapStreaming";
// The camera that draws the tiles on their own layer. A streamer that has lost its own takes the scene's of that name.
constexpr std::string_view kBackgroundCamera = "BackgroundCamera";
// Tiles, and the end piece's picture, come a little before they are in sight: a tile's small picture shows at once, and
// the big one follows over a few frames. While the map moves they stay a little longer once out of sight, so that
// scrolling back brings them back drawn whole; once it has rested for two seconds, only those in reach stay.
constexpr float kTileMargin = 64;
// With a view from 0 to 800, a tile comes once it overlaps -64 to 864 and goes once it has left
// -480 to 1280. This margin has to stay the larger one, or a tile would be let go while the
// narrower window still counts it as inside.
constexpr float kKeptTileMargin = 480;
// Counted in OnUpdate calls, so the two seconds hold at 60 calls a second; at 30 it takes four.
constexpr int kFramesAtRestBeforeNarrowing = 120;

}  // namespace

// One alive element: a copy from the pool, or a fresh one from the element's own bundle.
class MapElementSpawner {
 public:
  MapElementSpawner(MapStreamer& mapPanel, const MapElementData& data) : mapPanel(mapPanel), data(data) {}
  // `state` holds a callback bound to this object's address, so a copy of the spawner would place
  // elements through the first one.
  MapElementSpawner(const MapElementSpawner&) = delete;
  MapElementSpawner& operator=(const MapElementSpawner&) = delete;
  ~MapElementSpawner() { Despawn(); }

  // A local template shows at once. A bundle element appears only when its download has called
  // back, so Instance() is null until then.
  void Spawn() {
    if (!data.usingAssetBundle) {
      const auto found = mapPanel.prefabsByName.find(data.prefabName);
      if (found == mapPanel.prefabsByName.end()) return;  // nothing to show
      // Remembered so that Despawn returns the copy under the same template. It stays null when
      // the name is unknown, and then nothing goes back to the pool.
      prefab = found->second;
      Prepare(mapPanel.pool->Get(*prefab, mapPanel.SpawnedContentRoot()));
      return;
    }
    mapManager = CurrentMapAssetBundles();
    if (!mapManager) return;
    loadFiber.emplace(FiberBucket::Update);
    loadFiber->Start(Load(BundleName(), mapManager, state));
  }

  // The fiber, the instance and the template are each emptied as they are taken, so a second call
  // finds nothing to give back and the pool's count drops only once.
  void Despawn() {
    if (loadFiber) {
      loadFiber->Terminate();
      loadFiber.reset();
    }
    const Ref<SceneObject> instance = std::exchange(spawnedObject, nullptr);
    if (state->bundleInstance) {
      if (const Ref<SceneObject> copy = std::exchange(state->bundleInstance, nullptr)) copy->Destroy();
      if (mapManager) mapManager->ReleaseAssetBundle(BundleName());
      return;
    }
    // Also when its users destroyed the copy: it is out no more.
    if (const auto taken = std::exchange(prefab, nullptr)) mapPanel.pool->Put(*taken, instance);
  }

  Ref<SceneObject> Instance() const { return state->bundleInstance ? state->bundleInstance : spawnedObject; }

 private:
  // What the load routine hands back, shared so that the routine never points into the spawner.
  struct BundleState {
    Ref<SceneObject> bundleInstance;
    std::function<void(SceneObject&)> prepare;
  };

  std::string BundleName() const { return std::string(MapAssetBundles::ASSET_BUNDLE_ELEMENT_PREFIX) + data.prefabName; }

  // The parameters are taken by value because the coroutine outlives the call that starts it: a
  // reference to the string that BundleName() returns would dangle after the first suspension.
  static Routine Load(std::string bundleName, IMapAssetBundles* manager, std::shared_ptr<BundleState> state) {
    // Cuts off the prefix that BundleName() put in front, which yields the element's prefabName
    // again, the name of the template within the bundle.
    const std::string prefabName = bundleName.substr(MapAssetBundles::ASSET_BUNDLE_ELEMENT_PREFIX.size());
    co_yield manager->DownloadAssetBundleElement(
        bundleName, [state, manager, bundleName, prefabName](std::optional<std::string> error,
                                                             std::shared_ptr<engine::AssetBundle> bundle) {
          if (error || !bundle || !state->prepare) return;
          const auto prefab = bundle->LoadAsset<engine::Template>(prefabName);
          if (!prefab) return;
          const Ref<SceneObject> copy = prefab->Instantiate();
          state->bundleInstance = copy;
          state->prepare(*copy);
          // Reached only when a copy was made, so a failed download or a missing template leaves
          // Despawn nothing to release.
          manager->AcquireAssetBundle(bundleName);
        });
  }

  void Prepare(const Ref<SceneObject>& instance) {
    spawnedObject = instance;
    if (instance) Place(*instance);
  }

  // Sets the whole transform and the layer each time, because a copy from the pool still carries
  // those of the element it served before.
  void Place(SceneObject& instance) const {
    const Ref<SceneObject> root = mapPanel.SpawnedContentRoot();
    if (!root) return;
    // A copy from the pool already hangs here, but one from a bundle was instantiated without a
    // parent.
    instance.SetParent(root, Keep::Local);
    instance.SetLocalPosition(data.position);
    instance.SetLocalRotation(data.rotation);
    instance.SetLocalScale(data.scale);
    instance.SetLayerRecursively(mapPanel.Owner().Layer());
    mapPanel.ApplyProperties(instance, data.instantiatorDataAsJSON);
  }

  MapStreamer& mapPanel;
  // Refers into the view set-up's element list, so the set-up has to outlive the spawner.
  // Initialize replaces it only after TearDown has despawned everything.
  const MapElementData& data;
  std::shared_ptr<engine::Template> prefab;
  Ref<SceneObject> spawnedObject;
  std::optional<Fiber> loadFiber;
  IMapAssetBundles* mapManager = nullptr;
  std::shared_ptr<BundleState> state =
      std::make_shared<BundleState>(BundleState{.prepare = [this](SceneObject& instance) { Place(instance); }});
};

void MapRuntimeRoot::Describe(TypeBuilder<MapRuntimeRoot>& type) {
  type.Base<Component>()
      .Field("mapIdentifier", &MapRuntimeRoot::mapIdentifier)
      .Field("prefabsUsedFromLocalAssets", &MapRuntimeRoot::prefabsUsedFromLocalAssets);
}

void RuntimeEndPiece::Describe(TypeBuilder<RuntimeEndPiece>& type) {
  type.Base<Component>().Field("lowestFullyOpaquePosition", &RuntimeEndPiece::lowestFullyOpaquePosition);
}

void MapStreamer::Describe(TypeBuilder<MapStreamer>& type) {
  type.Base<Component>()
      .Field("preloadMargin", &MapStreamer::preloadMargin)
      .Field("BackgroundLayer", &MapStreamer::BackgroundLayer)
      .Field("mapSegmentNumberFormat", &MapStreamer::mapSegmentNumberFormat);
}

MapStreamer::MapStreamer() = default;

// The spawners go first, while the pool that takes their copies still exists. The window's
// destructor then calls Despawn on this object, so the window must go before the members that call
// touches; by then it finds no spawner left.
MapStreamer::~MapStreamer() {
  spawnedObjects.clear();
  window.reset();
}

// The panel has to sit on the streamer's own object. Looked up on first use; OnUpdate and the
// clean-up test the cached reference instead, so they never trigger the search.
ui::UIScrollablePanel& MapStreamer::ScrollPanel() {
  if (!cachedScrollPanel) cachedScrollPanel = GetComponent<ui::UIScrollablePanel>();
  return *cachedScrollPanel;
}

// Can be called again for another map. When the settings or the set-up are missing it throws with
// the former map already torn down and no window made, so OnUpdate does nothing until a later call
// succeeds.
void MapStreamer::Initialize(MapIdentifier id, IMapStreamerCollection& mapStreamerCollection,
                             const IDataProvider* dataProvider, SpawnFilter filter) {
  TearDown();
  mapIdentifier = std::move(id);
  gameSpecificSpawnFilter = std::move(filter);
  collection = &mapStreamerCollection;
  settings = collection->GetMapSettingsFromMapIdentifier(mapIdentifier);
  if (!settings) throw KeyError("The map " + mapIdentifier.ToString() + " has no settings.");
  viewSetup = collection->GetMapViewSetupFromMapIdentifier(mapIdentifier);
  if (!viewSetup) throw KeyError("The map " + mapIdentifier.ToString() + " has no set-up.");
  mapContentPrefab = collection->GetMapRuntimeRoot(mapIdentifier);

  // The pool keys its copies by the address of these templates; TearDown has dropped it by now, so
  // no key outlives its template here.
  prefabsByName.clear();
  // Without this component the table stays empty, and only elements from bundles can spawn.
  if (const Ref<MapRuntimeRoot> root = mapContentPrefab->GetComponent<MapRuntimeRoot>()) {
    for (const auto& prefab : root->prefabsUsedFromLocalAssets) {
      if (!prefab) continue;
      const std::string name = prefab->Prototype().name;
      if (!prefabsByName.emplace(name, prefab).second) {
        Log::Warning(kLogCategory, "The map {} names the template {} twice; the first one serves.",
                     mapIdentifier.ToString(), name);
      }
    }
  }

  // The runtime set-up: with a highest level, the dots above it stay hidden and the end piece closes the map there.
  const std::optional<int> maxLevel =
      dataProvider ? std::optional<int>(dataProvider->MaxAvailableLevel()) : std::nullopt;
  std::shared_ptr<engine::Template> endPiece;
  // Stays 0 when the end piece marks no such point. The clamp in PrepareRuntimeSetup then changes
  // nothing: a y below the height is already the smaller value.
  float lowestOpaqueY = 0;
  if (maxLevel && !settings->endPiecePrefabPath.empty()) {
    // Its sky and clouds beside the map show only on a screen wider than the map, and stay packed until one draws them.
    const engine::Texture::KeepPacked packed;
    endPiece = engine::Resources::Load<engine::Template>(ToResourcePath(settings->endPiecePrefabPath));
    if (endPiece) {
      if (const Ref<RuntimeEndPiece> piece = endPiece->GetComponent<RuntimeEndPiece>();
          piece && piece->lowestFullyOpaquePosition) {
        lowestOpaqueY = piece->lowestFullyOpaquePosition->LocalPosition().y;
      }
    }
  }
  const MapRuntimeSetup runtime = PrepareRuntimeSetup(*viewSetup, *settings, maxLevel, lowestOpaqueY);
  totalContentSize = runtime.totalContentSize;

  SceneObject& contentRoot = ScrollPanel().ScrollRoot();
  // The layout is computed from totalContentSize, so this has to follow its assignment above.
  if (settings->autogenerateMapsegments) GenerateMapSegments();
  CopyTemplateChildren();
  // Segments that come with the map's own template exist only after the copy, so they get their
  // settings here; generated ones get theirs in ShowTile.
  if (!settings->autogenerateMapsegments) {
    for (const Ref<MapSegment>& segment : contentRoot.GetComponentsInChildren<MapSegment>()) {
      segment->SetMapSettings(collection->GetMapSettingsFromMapIdentifier(mapIdentifier));
    }
  }

  spawnedContentRoot = SceneObject::Create("[Spawned Content Root]", SharedFrom(contentRoot).get());
  // At zero, so that positions under this root read as positions in the content root, the space
  // that the windows in OnUpdate use.
  spawnedContentRoot->SetLocalPosition(Vec3(0));
  spawnedContentRoot->SetLayer(Owner().Layer());
  // The flag follows from the highest level alone. The template can still be missing, through an
  // empty path or a failed load; the content then keeps the height computed for a piece, without
  // one.
  if (runtime.spawnDynamicEndPiece && endPiece) PlaceEndPiece(*endPiece, runtime.endPieceSpawnPosition);

  // Hangs from the owner and not from the content root, so idle copies are not among the content
  // that the panel scrolls.
  poolHolder = SceneObject::Create("_poolRoot_" + mapIdentifier.ToString(), &Owner());
  poolHolder->SetActive(false);
  pool = std::make_unique<MapElementPool>(poolHolder);

  // Has to be filled before the window is made, whose constructor asks about dots. The same pass
  // gathers the largest dot size and the stretch that the dots cover sideways: two dots 100 wide
  // at x 200 and 500 give 150 to 550. Dots hidden by the highest level count as well.
  isDotTemplate.assign(viewSetup->mapElementData.size(), false);
  waySpan.reset();
  dotSize = Vec2(0);
  const Type& dotType = TypeOf<MapDotBase>();
  for (size_t i = 0; i < viewSetup->mapElementData.size(); ++i) {
    const MapElementData& data = viewSetup->mapElementData[i];
    const auto found = prefabsByName.find(data.prefabName);
    isDotTemplate[i] = !data.usingAssetBundle && found != prefabsByName.end() && found->second->Has(dotType);
    if (!isDotTemplate[i]) continue;
    // A mirrored element has a negative scale; a width of 100 at -1.5 still has to count as 150.
    const Vec2 size = ui::GetElementSize(found->second->Prototype()) * glm::abs(Vec2(data.scale));
    dotSize = glm::max(dotSize, size);
    const float half = size.x / 2;
    waySpan = waySpan ? Vec2(std::min(waySpan->x, data.position.x - half), std::max(waySpan->y, data.position.x + half))
                      : Vec2(data.position.x - half, data.position.x + half);
  }
  window = std::make_unique<MapElementWindow>(
      *viewSetup, *this,
      [this](const MapElementData& data) {
        // Finds the index from the element's address, which works only while the window passes
        // references into this very list. A copied MapElementData would give a meaningless index.
        return isDotTemplate[static_cast<size_t>(&data - viewSetup->mapElementData.data())];
      },
      maxLevel);
  if (gameSpecificSpawnFilter) window->AddSpawnFilter(gameSpecificSpawnFilter);

  // TearDown removes this listener, so a second Initialize does not make one click count twice.
  ScrollPanel().OnContentClicked.Add(this, &MapStreamer::OnContentClicked);
  ScrollPanel().PrepareOptimization();
  ScrollPanel().SetTotalContentSize(totalContentSize);
  // With a layer below 1 the tiles stay on the owner's layer and no camera is made for them.
  if (BackgroundLayer >= 1) {
    viewOwner = Owner().GetComponentInParent<views::UIView>();
    backgroundCamera = MakeBackgroundCamera();
    FiberCtrl::Pool().Run(SetUpBackground(Ref<MapStreamer>(this)), false);
  }
}

// Also runs on a streamer that was never set up: pointers are tested, and empty lists give nothing
// to do.
void MapStreamer::TearDown() {
  // The elements go while the set-up that they come from is still there, and the tiles and the end piece give their
  // pictures back.
  if (window) window->DespawnAll();
  window.reset();
  // Goes before pool.reset() below, because a spawner's destructor puts its copy back into the
  // pool.
  spawnedObjects.clear();
  // Needs the tiles and endPiecePictures still listed, since it walks both; cleared first, the end
  // piece would keep its pictures.
  LetGoOfPictures();
  endPiecePictures.clear();
  if (cachedScrollPanel) cachedScrollPanel->OnContentClicked.Remove(this);
  screenChanged = {};
  // The template's children hang straight from the content root, so each is destroyed by itself.
  // Tiles, the end piece and idle copies go with their holders.
  std::vector<Ref<SceneObject>> made = std::exchange(templateChildren, {});
  made.insert(made.end(), {tilesRoot, spawnedContentRoot, poolHolder});
  made.push_back(madeBackgroundCamera);
  // Comes before backgroundCamera is cleared below, since that reference is the camera that gets
  // its settings back.
  GiveBackBorrowedCamera();
  for (const Ref<SceneObject>& object : made) {
    if (!object) continue;
    // Out of the panel at once, so that the map built next is all that the panel finds there.
    object->SetActive(false);
    object->SetParent(nullptr);
    object->Destroy();
  }
  tilesRoot = spawnedContentRoot = poolHolder = madeBackgroundCamera = nullptr;
  backgroundCamera = nullptr;
  pool.reset();
  freeTiles.clear();
  tileLayout.clear();
  tileChecker.reset();
  keptTileChecker.reset();
  tilesOnBackgroundLayer = false;
  viewOwner = nullptr;
}

void MapStreamer::GenerateMapSegments() {
  SceneObject& contentRoot = ScrollPanel().ScrollRoot();
  tileFolder = TileFolder(*settings);
  tileLayout = GenerateTileLayout(*settings, totalContentSize);
  // Without an element of its own the holder is no item of the panel, which leaves the tiles to the streamer.
  tilesRoot = SceneObject::Create("[Map Segments]", SharedFrom(contentRoot).get());
  tilesRoot->SetLayer(Owner().Layer());
  std::vector<uint32_t> indices(tileLayout.size());
  for (uint32_t i = 0; i < indices.size(); ++i) indices[i] = i;
  // The extent of a tile along y: a centre at 512 and a size of 1024 give 0 to 1024. It reads
  // tileLayout, which therefore has to be filled first.
  const auto span = [this](uint32_t i) {
    const TilePlacement& tile = tileLayout[i];
    return Vec2(tile.center.y - tile.size / 2, tile.center.y + tile.size / 2);
  };
  // Two checkers over the same tiles, because each remembers its own window: the narrower one
  // brings tiles in, the wider one lets them go.
  tileChecker = std::make_unique<Overlap1DChecker<uint32_t>>(indices, span);
  keptTileChecker = std::make_unique<Overlap1DChecker<uint32_t>>(std::move(indices), span);
}

// An entry in tilesInReach means that the tile is in reach along y. Its segment is null while the
// tile is out of sight sideways.
void MapStreamer::OnTileCrossed(uint32_t index, bool inside) {
  if (!inside) {
    const auto found = tilesInReach.find(index);
    // The wider window can pass a tile that the narrower one never reached, or one that
    // LetGoOfKeptTiles has already dropped.
    if (found == tilesInReach.end()) return;
    HideTile(found->second);
    tilesInReach.erase(found);
    return;
  }
  // A tile still kept by the wider window can enter the narrower one again. Without this test its
  // entry would be overwritten and the shown segment lost.
  if (tilesInReach.contains(index)) return;
  // Entered even when the tile is not shown, so that FollowSidewaysSight can show it later without
  // a crossing along y.
  tilesInReach[index] = nullptr;
  if (InSightSideways(index)) ShowTile(index);
}

// The visible stretch in the content root's x. A root at -300 in a panel 800 wide gives -100 to
// 700.
Vec2 MapStreamer::SidewaysSight() const {
  const float middle = -cachedScrollPanel->ScrollRoot().LocalPosition().x;
  const float half = ui::GetElementSize(Owner()).x / 2;
  return {middle - half, middle + half};
}

bool MapStreamer::InSightSideways(uint32_t index) const {
  // Less than a pixel of overlap is the seam between a side tile and the main one, which a narrow screen ends at.
  constexpr float kSeam = .5f;
  const TilePlacement& tile = tileLayout[index];
  const Vec2 sight = tileSightSideways.value_or(Vec2(0));
  // With a sight of -400 to 400, a tile from 400 to 1424 stays hidden, and so would one from
  // 399.6; one from 399 shows.
  return tile.center.x - tile.size / 2 < sight.y - kSeam && tile.center.x + tile.size / 2 > sight.x + kSeam;
}

// Takes a segment from freeTiles before making one. What is the same for all tiles of a map is set
// once, when a segment is made; name, image, size and place are set on each use.
void MapStreamer::ShowTile(uint32_t index) {
  const TilePlacement& tile = tileLayout[index];
  Ref<MapSegment> segment;
  // Passes over segments whose objects were destroyed while they waited.
  while (!freeTiles.empty() && !segment) {
    segment = freeTiles.back();
    freeTiles.pop_back();
  }
  if (!segment) {
    const Ref<SceneObject> object = SceneObject::CreateInactive("Autogenerated", tilesRoot);
    segment = object->AddComponent<MapSegment>();
    segment->SetMapIdentifier(mapIdentifier);
    segment->SetMapSettings(collection->GetMapSettingsFromMapIdentifier(mapIdentifier));
    segment->imagePath = tileFolder;
    // SetUpBackground moves the tiles that exist when it runs; one made later has to start on that
    // layer.
    object->SetLayer(tilesOnBackgroundLayer ? BackgroundLayer : Owner().Layer());
  }
  SceneObject& object = segment->Owner();
  object.name = "Autogenerated_" + tile.imageName;
  segment->imageName = tile.imageName;
  segment->SetSize(Vec2(tile.size));
  object.SetLocalPosition(tile.center);
  // Comes last, because a reused segment holds the previous tile's image name and size until the
  // lines above.
  segment->SetElementIsVisible(true);
  tilesInReach[index] = segment;
}

// Empties the caller's reference but leaves the map entry, so the caller decides whether the tile
// still counts as in reach.
void MapStreamer::HideTile(Ref<MapSegment>& shown) {
  if (!shown) return;
  shown->SetElementIsVisible(false);
  freeTiles.push_back(std::exchange(shown, nullptr));
}

// The first call after a reset always goes through, because the stored sight is empty then; later
// ones return early while nothing moves sideways.
void MapStreamer::FollowSidewaysSight() {
  const Vec2 sight = SidewaysSight();
  if (tileSightSideways == sight) return;
  tileSightSideways = sight;
  for (auto& [index, shown] : tilesInReach) {
    const bool inSight = InSightSideways(index);
    if (inSight && !shown) ShowTile(index);
    if (!inSight) HideTile(shown);
  }
}

size_t MapStreamer::ShownTileCount() const {
  return static_cast<size_t>(std::ranges::count_if(tilesInReach, [](const auto& entry) { return bool(entry.second); }));
}

// The template's children are placed from its centre, the content root's from its lower left
// corner, so half the size is added. In a template of 1000 by 4000, a child at (-500, -2000) lands
// at (0, 0).
void MapStreamer::CopyTemplateChildren() {
  SceneObject& contentRoot = ScrollPanel().ScrollRoot();
  // Inactive, so that the children do not become active under a parent that is destroyed at the
  // end.
  const Ref<SceneObject> copy = mapContentPrefab->InstantiateInactive();
  const Vec2 half = ui::GetElementSize(*copy) / 2.f;
  for (const Ref<SceneObject>& child : copy->ChildRefs()) {
    const Vec3 at = child->LocalPosition();
    child->SetParent(SharedFrom(contentRoot).get(), Keep::Local);
    child->SetLocalPosition({at.x + half.x, at.y + half.y, at.z});
    child->SetLayerRecursively(Owner().Layer());
    templateChildren.push_back(child);
  }
  copy->DestroyImmediate();
}

void MapStreamer::PlaceEndPiece(const engine::Template& endPiece, Vec2 at) {
  // The guard lives only inside this lambda, so it covers the instantiation and nothing after it.
  const Ref<SceneObject> piece = [&] {
    const engine::Texture::KeepPacked packed;
    return endPiece.InstantiateInactive(spawnedContentRoot);
  }();
  piece->SetLocalPosition({at.x, at.y, piece->LocalPosition().z});
  piece->SetLayerRecursively(spawnedContentRoot->Layer());
  // A picture of its own is as large as a tile: its part waits, inactive and holding nothing, until it comes in reach.
  endPieceInReach = false;
  // Starts as a single point and grows with each picture: from 4700, a picture 1000 tall with its
  // middle at 5000 widens it to 4500 to 5500.
  endPieceSpan = Vec2(at.y);
  for (const Ref<ui::UIResourceQuad>& quad : piece->GetComponentsInChildren<ui::UIResourceQuad>(Inactive::Include)) {
    if (quad->TextureResource().empty()) continue;
    SceneObject& part = quad->Owner();
    // Measured in the spawned root's space, however deep the part lies within the piece, so that
    // it compares with the scroll windows.
    const float middle = spawnedContentRoot->InverseTransformPoint(part.Position()).y;
    const float half = ui::GetElementSize(part).y / 2;
    endPieceSpan = {std::min(endPieceSpan.x, middle - half), std::max(endPieceSpan.y, middle + half)};
    // The path is stored beside the quad because hiding the picture takes it off the quad.
    endPiecePictures.emplace_back(quad, quad->TextureResource());
    part.SetActive(false);
  }
  // The piece turns active only after its picture parts were switched off, so none of them shows
  // before it comes in reach.
  piece->SetActive(true);
}

// A hidden piece is tested against the narrow window, a shown one against the wider. With a span
// from 4500, it shows once the top of the view passes 4436 and hides again only at 4020 or below,
// so small scrolls at the edge do not load it over and over.
void MapStreamer::FollowEndPiece(Vec2 narrow, Vec2 kept) {
  const auto overlaps = [this](Vec2 window) { return endPieceSpan.x < window.y && endPieceSpan.y > window.x; };
  ShowEndPiecePictures(overlaps(endPieceInReach ? kept : narrow));
}

void MapStreamer::ShowEndPiecePictures(bool inReach) {
  // Stores the new state and stops when it is the old one, so the call in each frame costs nothing
  // while the piece stays in or out.
  if (inReach == std::exchange(endPieceInReach, inReach)) return;
  for (const auto& [quad, texture] : endPiecePictures) {
    if (!quad) continue;
    // Comes before SetActive, so a returning part has its path again when it turns active.
    quad->SetTextureResource(inReach ? texture : std::string());
    quad->Owner().SetActive(inReach);
  }
}

void MapStreamer::OnUpdate() {
  if (!window || !cachedScrollPanel) return;
  const float scrollY = cachedScrollPanel->ScrollRoot().LocalPosition().y;
  const float height = ui::GetElementSize(Owner()).y;
  // Runs before the trim, so that the pool's counts of copies out match the elements in view now.
  window->Update(scrollY, height, preloadMargin);
  // Once the map rests, the idle copies beyond what the templates in view have out go.
  const bool settled = lastScrollY == scrollY && !cachedScrollPanel->IsDragging() && !cachedScrollPanel->IsAnimating();
  // Not while the map moves: a copy put back in one frame may be wanted in the next.
  if (settled) pool->Trim();
  framesAtRest = settled ? framesAtRest + 1 : 0;
  const bool rested = framesAtRest >= kFramesAtRestBeforeNarrowing;
  lastScrollY = scrollY;
  // The same formula as in MapElementWindow::Update, with a margin chosen for each use.
  const auto span = [&](float margin) { return Vec2(-scrollY - height / 2 - margin, -scrollY + height / 2 + margin); };
  FollowEndPiece(span(kTileMargin), span(rested ? kTileMargin : kKeptTileMargin));
  if (tileChecker) {
    // Comes before the checkers move, so that tiles entering below are tested against the present
    // sight.
    FollowSidewaysSight();
    // Those that leave the wider window go; those that enter the narrower one come.
    keptTileChecker->MoveTo(span(kKeptTileMargin), [this](uint32_t tile, bool inside) {
      if (!inside) OnTileCrossed(tile, false);
    });
    // Moves after the wider window, so segments let go in this frame already wait in freeTiles for
    // the tiles that enter. Leaving this window is ignored; the wider one decides that.
    tileChecker->MoveTo(span(kTileMargin), [this](uint32_t tile, bool inside) {
      if (inside) OnTileCrossed(tile, true);
    });
    // Tested for equality, so it runs once per rest, in the frame that reaches the count.
    if (framesAtRest == kFramesAtRestBeforeNarrowing) LetGoOfKeptTiles();
  }
}

void MapStreamer::LetGoOfKeptTiles() {
  // The narrower window holds these outside, and brings each back as it enters again.
  for (auto entry = tilesInReach.begin(); entry != tilesInReach.end();) {
    if (tileChecker->IsInside(entry->first)) {
      ++entry;
      continue;
    }
    HideTile(entry->second);
    // Erasing invalidates the current iterator; the one returned is the next entry.
    entry = tilesInReach.erase(entry);
  }
}

bool MapStreamer::DisableSpawning() const { return window && window->disableSpawning; }

// The spawner is in the map before it runs, so a lookup made during its Spawn finds it. The
// reference stays valid because the map holds a pointer to it.
void MapStreamer::Spawn(size_t element, const MapElementData& data) {
  auto spawner = std::make_unique<MapElementSpawner>(*this, data);
  MapElementSpawner& spawned = *spawner;
  spawnedObjects[element] = std::move(spawner);
  spawned.Spawn();
}

// Erasing destroys the spawner, and its destructor gives the copy or the bundle back.
void MapStreamer::Despawn(size_t element, const MapElementData&) { spawnedObjects.erase(element); }

void MapStreamer::DespawnAll() {
  if (window) window->DespawnAll();
  spawnedObjects.clear();
}

void MapStreamer::ForceRespawn() {
  if (!window) return;
  window->ForceRespawn();
}

// Tests only elements that come in from now on. Those already alive stay until they leave or
// ForceRespawn runs, and the next Initialize replaces the filter with its own argument.
void MapStreamer::AddSpawnFilter(SpawnFilter filter) {
  gameSpecificSpawnFilter = std::move(filter);
  if (window) window->AddSpawnFilter(gameSpecificSpawnFilter);
}

void MapStreamer::RemoveAllSpawnFilters() {
  gameSpecificSpawnFilter = nullptr;
  if (window) window->RemoveAllSpawnFilters();
}

// Null for an element that is not alive, whose template is unknown or whose bundle has not arrived
// yet.
Ref<SceneObject> MapStreamer::SpawnedObject(size_t element) const {
  const auto found = spawnedObjects.find(element);
  return found == spawnedObjects.end() ? nullptr : found->second->Instance();
}

// Counts spawners, so an element still waiting for its bundle is included.
size_t MapStreamer::SpawnedCount() const { return spawnedObjects.size(); }

size_t MapStreamer::IdleCopyCount() const { return pool ? static_cast<size_t>(pool->IdleCount()) : 0; }

// Returns true in every case: an index out of range is clamped, and without a set-up the position
// is zero.
bool MapStreamer::TryGetDotPosition(int dotIndex, Vec3& position) const {
  position = viewSetup ? DotPosition(*viewSetup, dotIndex) : Vec3(0);
  return true;
}

void MapStreamer::FocusCameraOnLevel(int index, float lift) {
  Vec3 dot;
  TryGetDotPosition(index, dot);
  // The scroll offset is the negative of the content's y: a dot at 3000 with a lift of 200 gives
  // -3200. The sideways offset stays.
  ScrollPanel().SetScroll({ScrollPanel().ActualScrollOffset().x, -(dot.y + lift)});
}

Routine MapStreamer::FocusCameraOnLevel(int index, float duration, engine::AnimationCurve curve, float lift) {
  Vec3 dot;
  TryGetDotPosition(index, dot);
  ScrollPanel().SetScrollAnimated({ScrollPanel().ActualScrollOffset().x, -(dot.y + lift)}, duration, std::move(curve));
  co_yield ScrollPanel().WaitForScrollAnimation();
}

Routine MapStreamer::FocusCameraBetweenTwoLevels(int startIndex, int endIndex, float duration,
                                                 engine::AnimationCurve curve) {
  Vec3 start, end;
  TryGetDotPosition(startIndex, start);
  TryGetDotPosition(endIndex, end);
  // Aims at the middle of the two dots: y 1000 and 1400 give an offset of -1200.
  ScrollPanel().SetScrollAnimated({ScrollPanel().ActualScrollOffset().x, -(start.y + end.y) / 2}, duration,
                                  std::move(curve));
  co_yield ScrollPanel().WaitForScrollAnimation();
}

void MapStreamer::HandleMainMapViewBackFromPool() { ScrollPanel().SetTotalContentSize(totalContentSize); }

void MapStreamer::OnContentClicked(SceneObject& clicked) {
  const Ref<MapDotBase> dot = clicked.GetComponent<MapDotBase>();
  if (dot && MapDotClicked.HasListeners()) MapDotClicked.Raise(*dot);
}

void MapStreamer::DebugMapDotClick(MapDotBase* mapDot) {
  if (mapDot && MapDotClicked.HasListeners()) MapDotClicked.Raise(*mapDot);
}

// Sets the serialized properties that the JSON names. Empty, unreadable or non-object JSON changes
// nothing and is not logged.
void MapStreamer::ApplyProperties(SceneObject& instance, const std::string& json) const {
  if (json.empty()) return;
  JsonValue parameters = nullptr;
  try {
    parameters = ParseJson(json);
  } catch (const std::exception&) {
    return;
  }
  if (!parameters.IsMap()) return;
  // Walks the instance's properties and not the JSON's keys, so unknown keys are ignored and two
  // components with a property of the same name both receive the value.
  for (const auto& property : views::InstantiatorBase::GetCachedSerializedProperties(instance)) {
    const Member& member = *property.propertyInfo;
    const JsonValue* given = parameters.AsMap().Find(member.name);
    if (!given || given->IsNull()) continue;
    // A string goes in without its quotes; other values go in as their JSON text, so 5 becomes
    // "5".
    const std::string text = given->IsString() ? given->AsString() : given->ToString();
    try {
      // Failures are caught per property, so one unreadable value does not stop the rest.
      views::InstantiatorBase::SetPropertyFromString(*property.component, member, text);
    } catch (const FormatError&) {
      Log::Warning(kLogCategory, "{}.{} cannot be {}; it stays as it was.", property.component->GetType().name,
                   member.name, text);
    }
  }
}

// The tiles move onto the background layer once the view has its layer, and a camera of their own draws them just
// below it, set up like the view's camera.
Routine MapStreamer::SetUpBackground(Ref<MapStreamer> streamer) {
  co_yield kNextFrame;
  // The object may have been destroyed during the frame that was waited for.
  if (!streamer) co_return;
  const int layer = streamer->BackgroundLayer;
  // Inactive ones are included, because segments waiting for reuse need the new layer too.
  for (const Ref<MapSegment>& segment : streamer->Owner().GetComponentsInChildren<MapSegment>(Inactive::Include)) {
    segment->Owner().SetLayerRecursively(layer);
  }
  streamer->tilesOnBackgroundLayer = true;
  if (views::UIViewManager::HasInstance() && streamer->viewOwner) {
    const Ref<views::UIViewLayer> viewLayer =
        views::UIViewManager::Instance().GetViewLayerWithView(streamer->viewOwner);
    const Ref<engine::Camera> viewCamera = viewLayer ? viewLayer->ViewCamera() : nullptr;
    if (viewCamera && streamer->backgroundCamera) {
      streamer->backgroundCamera->Owner().SetParent(&viewCamera->Owner(), Keep::Local);
      // Zero under the view's camera, so that both look from the same place.
      streamer->backgroundCamera->Owner().SetLocalPosition(Vec3(0));
    }
  }
  streamer->SynchronizeBackgroundCamera();
  if (views::UIViewManager::HasInstance()) {
    streamer->screenChanged = views::UIViewManager::Instance().OnScreenChanged.Subscribe([streamer] {
      if (streamer) streamer->SynchronizeBackgroundCamera();
    });
  }
}

// Runs once from SetUpBackground and again on each screen change. Without a manager, a view or its
// camera it leaves the background camera as it is.
void MapStreamer::SynchronizeBackgroundCamera() {
  if (!views::UIViewManager::HasInstance() || !viewOwner) return;
  const Ref<views::UIViewLayer> viewLayer = views::UIViewManager::Instance().GetViewLayerWithView(viewOwner);
  const Ref<engine::Camera> viewCamera = viewLayer ? viewLayer->ViewCamera() : nullptr;
  if (!viewCamera) return;
  if (!backgroundCamera) {
    // A camera of that name that another made serves as well, and stays theirs.
    const Ref<SceneObject> existing = Scene::Current().Find(kBackgroundCamera);
    if (existing && !existing->GetComponent<engine::Camera>()) {
      backgroundCamera = existing->AddComponent<engine::Camera>();
    } else if (existing) {
      backgroundCamera = existing->GetComponent<engine::Camera>();
      // Recorded before the settings are overwritten below. This branch is not entered again while
      // the camera lives, so the record keeps the values it had before.
      borrowedCameraHad = CameraSettings::Of(*backgroundCamera);
    } else {
      backgroundCamera = MakeBackgroundCamera();
    }
  }
  // Starts from the view camera's settings, then replaces the mask and the depth, so that only the
  // background layer is drawn.
  CameraSettings drawn = CameraSettings::Of(*viewCamera);
  drawn.cullingMask = engine::LayerBit(BackgroundLayer % 32);
  drawn.depth = static_cast<float>(BackgroundLayer);
  drawn.ApplyTo(*backgroundCamera);
}

Ref<engine::Camera> MapStreamer::MakeBackgroundCamera() {
  // Remembers the object as one made here, which TearDown destroys; a borrowed camera only gets
  // its settings back.
  madeBackgroundCamera = SceneObject::Create(std::string(kBackgroundCamera));
  return madeBackgroundCamera->AddComponent<engine::Camera>();
}

void MapStreamer::GiveBackBorrowedCamera() {
  // Emptied as it is read, so a second call, from TearDown and then OnDestroy, does not write the
  // old settings again.
  const std::optional<CameraSettings> had = std::exchange(borrowedCameraHad, std::nullopt);
  if (had && backgroundCamera) had->ApplyTo(*backgroundCamera);
}

MapStreamer::CameraSettings MapStreamer::CameraSettings::Of(const engine::Camera& camera) {
  return {.depth = camera.depth,
          .cullingMask = camera.cullingMask,
          .clearFlags = camera.clearFlags,
          .backgroundColor = camera.backgroundColor,
          .rect = camera.rect,
          .orthographicSize = camera.orthographicSize,
          .nearClipPlane = camera.nearClipPlane,
          .farClipPlane = camera.farClipPlane,
          .targetTexture = camera.targetTexture};
}

// Has to cover the same fields as Of: one left out here would not return to a borrowed camera.
void MapStreamer::CameraSettings::ApplyTo(engine::Camera& camera) const {
  camera.depth = depth;
  camera.cullingMask = cullingMask;
  camera.clearFlags = clearFlags;
  camera.backgroundColor = backgroundColor;
  camera.rect = rect;
  camera.orthographicSize = orthographicSize;
  camera.nearClipPlane = nearClipPlane;
  camera.farClipPlane = farClipPlane;
  camera.targetTexture = targetTexture;
}

void MapStreamer::LetGoOfPictures() {
  for (auto& [index, shown] : tilesInReach) HideTile(shown);
  // Cleared together with the checkers below. With only one side reset, the checkers would count
  // tiles as inside that have no entry here.
  tilesInReach.clear();
  tileSightSideways.reset();
  // The tiles that the next window test finds in reach come anew.
  if (tileChecker) tileChecker->Clear();
  if (keptTileChecker) keptTileChecker->Clear();
  ShowEndPiecePictures(false);
}

// Only pictures go; the elements stay spawned. The next OnUpdate finds tiles and end piece in
// reach and shows them again.
void MapStreamer::OnDisable() { LetGoOfPictures(); }

void MapStreamer::OnDestroy() {
  GiveBackBorrowedCamera();
  if (cachedScrollPanel) cachedScrollPanel->OnContentClicked.Remove(this);
  // Shown tiles unload their textures directly and are not put aside for reuse, since no further
  // tile will be shown.
  for (const auto& [index, tile] : tilesInReach) {
    if (tile) tile->UnloadSegmentTextures();
  }
  tilesInReach.clear();
  // The window despawns first, which clears its flags, so its own destructor has nothing left to
  // despawn.
  if (window) window->DespawnAll();
  spawnedObjects.clear();
}

}  // namespace tobrin::map
