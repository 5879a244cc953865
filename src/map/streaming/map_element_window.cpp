/*
 * Decides which map elements are alive for a given scroll position and tells the host about each
 * change. Update turns the scroll into a window along y and moves the checker there; OnCrossed
 * turns the crossings into Spawn and Despawn calls. The spawned flags and their count keep those
 * calls paired, also when a filter refuses an element.
 */
#include "map/streaming/map_element_window.h"

#include <algorithm>
#include <numeric>

namespace tobrin::map {
namespace {

std::vector<uint32_t> Indices(size_t count) {
  std::vector<uint32_t> indices(count);
  std::iota(indices.begin(), indices.end(), 0u);
  return indices;
}

}  // namespace

Vec3 DotPosition(const MapViewSetup& setup, int dotIndex) {
  if (setup.dotPositions.empty()) return Vec3(0);
  const int last = static_cast<int>(setup.dotPositions.size()) - 1;
  return setup.dotPositions[static_cast<size_t>(std::clamp(dotIndex, 0, last))];
}

MapRuntimeSetup PrepareRuntimeSetup(const MapViewSetup& setup, const MapSettings& settings,
                                    std::optional<int> maxAvailableLevel, float lowestOpaqueY) {
  if (!maxAvailableLevel) return {.totalContentSize = setup.totalContentSize};
  const float width = setup.totalContentSize.x;
  const float height = setup.totalContentSize.y;
  float y = DotPosition(setup, *maxAvailableLevel).y;
  // With a height of 5000, a dot at 4800 and a lowest opaque point at 300, y becomes 4700, so that
  // point lands on 5000. A dot at or above the height keeps its y.
  if (y < height) y = std::min(y, height - lowestOpaqueY);
  return {.totalContentSize = {width, settings.endPieceVisibleHeight + y},
          .spawnDynamicEndPiece = true,
          .endPieceSpawnPosition = {width / 2, y}};
}

MapElementWindow::MapElementWindow(const MapViewSetup& setup, IMapElementHost& host,
                                   std::function<bool(const MapElementData&)> isDot,
                                   std::optional<int> maxAvailableLevel)
    : setup(setup),
      host(host),
      spawned(setup.mapElementData.size(), false),
      checker(Indices(setup.mapElementData.size()), [&setup](uint32_t i) {
        const MapElementData& data = setup.mapElementData[i];
        return Vec2(data.bottomEdge, data.topEdge);
      }) {
  if (!maxAvailableLevel) return;
  visibility.resize(setup.mapElementData.size(), true);
  int dot = 0;
  for (size_t i = 0; i < setup.mapElementData.size(); ++i) {
    const MapElementData& data = setup.mapElementData[i];
    if (data.usingAssetBundle || !isDot(data)) continue;
    // With a highest level of 2, dots 0 to 2 stay visible and dot 3 is hidden; other elements keep
    // true.
    visibility[i] = dot <= *maxAvailableLevel;
    ++dot;
  }
}

MapElementWindow::~MapElementWindow() { DespawnAll(); }

void MapElementWindow::AddSpawnFilter(Filter added) { filter = std::move(added); }

void MapElementWindow::Update(float scrollY, float height, float margin) {
  if (disableSpawning) return;
  // The root moves down as the view moves up, hence the minus: scrollY -1000, height 800 and
  // margin 100 give 500 to 1500.
  const Vec2 window(-scrollY - height / 2 - margin, -scrollY + height / 2 + margin);
  lastWindow = window;
  checker.MoveTo(window, [this](uint32_t element, bool inside) { OnCrossed(element, inside); });
}

void MapElementWindow::OnCrossed(size_t element, bool inside) {
  if (spawned[element] && !inside) {
    spawned[element] = false;
    --spawnedCount;
    host.Despawn(element, setup.mapElementData[element]);
  } else if (!spawned[element] && inside) {
    const MapElementData& data = setup.mapElementData[element];
    // A refused element stays unmarked, so its leaving causes no Despawn.
    if (!IsBaseVisible(element) || (filter && !filter(data))) return;
    spawned[element] = true;
    ++spawnedCount;
    host.Spawn(element, data);
  }
}

void MapElementWindow::DespawnAll() {
  for (size_t i = 0; i < spawned.size() && spawnedCount > 0; ++i) {
    if (!spawned[i]) continue;
    spawned[i] = false;
    --spawnedCount;
    host.Despawn(i, setup.mapElementData[i]);
  }
}

void MapElementWindow::ForceRespawn() {
  DespawnAll();
  // DespawnAll leaves the checker as it was; cleared, it reports what lies in the window as
  // entering again.
  checker.Clear();
  if (disableSpawning || !lastWindow) return;
  checker.MoveTo(*lastWindow, [this](uint32_t element, bool inside) { OnCrossed(element, inside); });
}

}  // namespace tobrin::map
