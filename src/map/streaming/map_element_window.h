#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "map/settings/map_settings.h"
#include "map/streaming/overlap_1d_checker.h"

namespace tobrin::map {

// What the streamer does with an element that comes into reach or leaves it. Despawn is called only for an element
// whose spawn was called.
class IMapElementHost {
 public:
  virtual ~IMapElementHost() = default;
  virtual void Spawn(size_t element, const MapElementData& data) = 0;
  virtual void Despawn(size_t element, const MapElementData& data) = 0;
};

// The size of a map's content once the end piece closes it above the highest available dot, and where the end
// piece goes. Without a highest level there is no end piece.
struct MapRuntimeSetup {
  Vec2 totalContentSize{0};
  bool spawnDynamicEndPiece = false;
  Vec2 endPieceSpawnPosition{0};
};

// `lowestOpaqueY` is the local y of the end piece's lowest fully opaque point.
MapRuntimeSetup PrepareRuntimeSetup(const MapViewSetup& setup, const MapSettings& settings,
                                    std::optional<int> maxAvailableLevel, float lowestOpaqueY);

// The dot position of `dotIndex`, clamped into the dot table; zero for a map without dots.
Vec3 DotPosition(const MapViewSetup& setup, int dotIndex);

// Keeps alive exactly the elements of a map whose vertical extent lies in or near the visible window. Each frame
// costs work in proportion to the elements that cross the window's edges, not to the size of the map.
class MapElementWindow {
 public:
  using Filter = std::function<bool(const MapElementData&)>;

  // `isDot` says whether an element's template is a level dot. With a highest available level, the n-th dot element
  // in list order is dot n, and the dots above that level stay hidden; bundle elements are never dots.
  MapElementWindow(const MapViewSetup& setup, IMapElementHost& host, std::function<bool(const MapElementData&)> isDot,
                   std::optional<int> maxAvailableLevel);
  MapElementWindow(const MapElementWindow&) = delete;
  MapElementWindow& operator=(const MapElementWindow&) = delete;
  ~MapElementWindow();

  // The window of a panel `height` tall scrolled to the content root's local y `scrollY`, widened by `margin` above
  // and below; the whole of a long jump's change is applied at once, and only its net change.
  void Update(float scrollY, float height, float margin);

  void DespawnAll();
  // Despawns everything and spawns again what lies in the last window.
  void ForceRespawn();

  void AddSpawnFilter(Filter filter);  // the one added last decides
  void RemoveAllSpawnFilters() { filter = nullptr; }
  bool disableSpawning = false;

  size_t SpawnedCount() const { return spawnedCount; }
  bool IsBaseVisible(size_t element) const { return visibility.empty() || visibility.at(element); }

 private:
  void OnCrossed(size_t element, bool inside);

  const MapViewSetup& setup;
  IMapElementHost& host;
  Filter filter;
  std::vector<bool> visibility;  // empty when every element is visible
  std::vector<bool> spawned;
  size_t spawnedCount = 0;
  Overlap1DChecker<uint32_t> checker;
  std::optional<Vec2> lastWindow;
};

}  // namespace tobrin::map
