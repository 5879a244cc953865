#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/render/camera.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "map/settings/map_settings.h"
#include "map/streaming/map_element_window.h"
#include "map/streaming/map_streamer_collection.h"
#include "map/streaming/overlap_1d_checker.h"
#include "map/tiles/tile_layout.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "ui/widgets/quads.h"

namespace tobrin::engine {
class Camera;
}
namespace tobrin::views {
class UIView;
}

namespace tobrin::map {

class MapDotBase;
class MapSegment;
class MapElementPool;
class MapElementSpawner;

// On the root of a map's content template: the templates that placed elements name, and the content frame (the
// root's element size). Its direct children are copied into the map once.
class MapRuntimeRoot : public Component {
 public:
  static void Describe(TypeBuilder<MapRuntimeRoot>& type);

  MapIdentifier mapIdentifier;
  std::vector<std::shared_ptr<engine::Template>> prefabsUsedFromLocalAssets;
};

// On an end-piece template: the child whose local y is the lowest fully opaque line of its picture.
class RuntimeEndPiece : public Component {
 public:
  static void Describe(TypeBuilder<RuntimeEndPiece>& type);

  Ref<SceneObject> lowestFullyOpaquePosition;
};

// Builds one map inside the scrolling panel on the same object and keeps alive only the placed elements in or near the
// visible window. It knows where each level dot lies, scrolls to dots, reports taps on dots, hides the dots above the
// highest available level and closes the map there with an end piece.
//
// Content coordinates: the origin is the map's lower left corner, y grows upwards; a scroll offset of -y puts
// content height y in the middle of the panel.
class MapStreamer : public Component, public IMapElementHost {
 public:
  // The main map view's: the index of the highest dot that the player may reach. Feature maps give none.
  class IDataProvider {
   public:
    virtual ~IDataProvider() = default;
    virtual int MaxAvailableLevel() const = 0;
  };
  using SpawnFilter = std::function<bool(const MapElementData&)>;

  static void Describe(TypeBuilder<MapStreamer>& type);
  MapStreamer();
  ~MapStreamer() override;

  // Builds the map; the provider is read only during the call. Spawns nothing: the first frame does. A map built
  // before goes first, with everything that it made. Throws for a map without settings.
  void Initialize(MapIdentifier mapIdentifier, IMapStreamerCollection& collection,
                  const IDataProvider* dataProvider = nullptr, SpawnFilter gameSpecificSpawnFilter = nullptr);
  bool IsInitialized() const { return window != nullptr; }

  const MapIdentifier& GetMapIdentifier() const { return mapIdentifier; }
  ui::UIScrollablePanel& ScrollPanel();
  // Others put their own objects (avatars, markers) here so that they scroll with the map.
  Ref<SceneObject> SpawnedContentRoot() const { return spawnedContentRoot; }
  bool DisableSpawning() const;
  Vec2 TotalContentSize() const { return totalContentSize; }
  const std::shared_ptr<MapSettings>& Settings() const { return settings; }
  const std::shared_ptr<MapViewSetup>& ViewSetup() const { return viewSetup; }

  // The content position of that dot, clamped into the dot table; always true once initialised.
  bool TryGetDotPosition(int dotIndex, Vec3& position) const;
  // From the left edge of the leftmost dot to the right edge of the rightmost, in content coordinates; none for a map
  // without dots of its own.
  std::optional<Vec2> WaySpan() const { return waySpan; }
  // The largest of the map's own dots, in content units.
  Vec2 DotSize() const { return dotSize; }
  // Puts the height that far above that dot at the panel's vertical middle; the sideways offset stays.
  void FocusCameraOnLevel(int index, float lift = 0);
  Routine FocusCameraOnLevel(int index, float duration, engine::AnimationCurve curve, float lift = 0);
  Routine FocusCameraBetweenTwoLevels(int startIndex, int endIndex, float duration, engine::AnimationCurve curve);
  // A pooled map view that shows again.
  void HandleMainMapViewBackFromPool();

  // Everything alive goes; what is in the window comes back only with ForceRespawn.
  void DespawnAll();
  void ForceRespawn();
  void AddSpawnFilter(SpawnFilter filter);  // the one added last decides
  void RemoveAllSpawnFilters();
  void DebugMapDotClick(MapDotBase* mapDot);

  // The instance of an alive element (by its place in the set-up's list), or empty.
  Ref<SceneObject> SpawnedObject(size_t element) const;
  size_t SpawnedCount() const;
  // The pooled copies of local templates that wait for an element to show.
  size_t IdleCopyCount() const;
  // The generated tiles that are in reach now and in sight sideways; the others have no object.
  size_t ShownTileCount() const;

  Event<MapDotBase&> MapDotClicked;

  float preloadMargin = 300;  // how far above and below the window elements stay alive
  // From 1 on, the render layer of the tiles, which a camera of their own draws below the view; else the view draws
  // them.
  int BackgroundLayer = 0;
  std::string mapSegmentNumberFormat = "D3";

 protected:
  void OnUpdate() override;
  // A map view that waits in the pool while a level plays holds no pictures: the next frame that it shows brings them.
  void OnDisable() override;
  void OnDestroy() override;

 private:
  friend class MapElementSpawner;

  void Spawn(size_t element, const MapElementData& data) override;
  void Despawn(size_t element, const MapElementData& data) override;
  void GenerateMapSegments();
  void OnTileCrossed(uint32_t tile, bool inside);
  // Across the panel, the content that it shows: a side tile beside a narrow screen is never in sight.
  Vec2 SidewaysSight() const;
  // By the sight that the tiles in reach follow now.
  bool InSightSideways(uint32_t tile) const;
  void ShowTile(uint32_t tile);
  void HideTile(Ref<MapSegment>& shown);
  // Shows or hides the tiles in reach that the panel's width brought into sight or took out of it.
  void FollowSidewaysSight();
  // Once the map has rested a while: the tiles kept beyond the reach go.
  void LetGoOfKeptTiles();
  // Everything that Initialize made goes: elements, tiles, copied children, the pool and the background camera.
  void TearDown();
  void CopyTemplateChildren();
  void PlaceEndPiece(const engine::Template& endPiece, Vec2 at);
  // The end piece's pictures of their own come and go with the window as the tiles' do.
  void FollowEndPiece(Vec2 narrow, Vec2 kept);
  void ShowEndPiecePictures(bool inReach);
  // Every tile and the end piece give their pictures back.
  void LetGoOfPictures();
  void ApplyProperties(SceneObject& instance, const std::string& json) const;
  void OnContentClicked(SceneObject& clicked);
  static Routine SetUpBackground(Ref<MapStreamer> streamer);
  void SynchronizeBackgroundCamera();
  Ref<engine::Camera> MakeBackgroundCamera();

  MapIdentifier mapIdentifier;
  std::shared_ptr<MapSettings> settings;
  std::shared_ptr<MapViewSetup> viewSetup;
  std::shared_ptr<engine::Template> mapContentPrefab;
  IMapStreamerCollection* collection = nullptr;  // not owned; the collection lives for the process
  Vec2 totalContentSize{0};
  SpawnFilter gameSpecificSpawnFilter;
  Ref<SceneObject> spawnedContentRoot;
  std::vector<Ref<SceneObject>> templateChildren;  // copied from the content template
  Ref<SceneObject> poolHolder;
  std::unique_ptr<MapElementPool> pool;
  std::map<std::string, std::shared_ptr<engine::Template>> prefabsByName;
  std::vector<bool> isDotTemplate;  // by element, whether its local template is a level dot
  std::optional<Vec2> waySpan;
  Vec2 dotSize{0};
  std::map<size_t, std::unique_ptr<MapElementSpawner>> spawnedObjects;
  std::unique_ptr<MapElementWindow> window;
  std::optional<float> lastScrollY;  // at the last frame, to tell when the map has settled
  int framesAtRest = 0;              // since it last moved
  Ref<ui::UIScrollablePanel> cachedScrollPanel;
  // Generated tiles come and go with the window like elements, so a taller map costs no more objects.
  std::vector<TilePlacement> tileLayout;
  std::string tileFolder;
  std::unique_ptr<Overlap1DChecker<uint32_t>> tileChecker, keptTileChecker;  // in reach, and kept
  Ref<SceneObject> tilesRoot;
  std::vector<Ref<MapSegment>> freeTiles;
  // The tiles in reach, by index: with their object while in sight sideways, else empty.
  std::map<uint32_t, Ref<MapSegment>> tilesInReach;
  std::optional<Vec2> tileSightSideways;  // as it was when the tiles in reach were last shown or hidden
  // The end piece's parts that show a picture of their own, by the resource that each shows, and the content's height
  // that the end piece spans; while it is out of reach they are inactive and hold no picture.
  std::vector<std::pair<Ref<ui::UIResourceQuad>, std::string>> endPiecePictures;
  Vec2 endPieceSpan{0};
  bool endPieceInReach = false;
  Ref<views::UIView> viewOwner;
  // What the streamer sets on the camera that draws the tiles.
  struct CameraSettings {
    static CameraSettings Of(const engine::Camera& camera);
    void ApplyTo(engine::Camera& camera) const;

    float depth = 0;
    engine::LayerMask cullingMask = 0;
    engine::CameraClearFlags clearFlags{};
    Color backgroundColor;
    Rect rect;
    float orthographicSize = 0, nearClipPlane = 0, farClipPlane = 0;
    std::shared_ptr<engine::RenderTexture> targetTexture;
  };
  // Puts back what a camera that the streamer found had before it drew the tiles.
  void GiveBackBorrowedCamera();

  // The camera that draws the tiles: the streamer's own, or a camera of that name that it found in the scene, which
  // it leaves in place, with what it had, when it takes the map down.
  Ref<engine::Camera> backgroundCamera;
  Ref<SceneObject> madeBackgroundCamera;
  std::optional<CameraSettings> borrowedCameraHad;
  bool tilesOnBackgroundLayer = false;
  Subscription screenChanged;
};

}  // namespace tobrin::map
