/*
 * Tests how the map decides what exists at a given scroll position. The overlap checker turns a
 * moving window into enter and leave reports for spans, and the element window turns a scroll
 * position into spawn and despawn calls on a host, which a recording host captures here. Further
 * tests cover the data around them: the map's height and end piece for a highest level, the
 * matching of picture names to ranges, and the stacking of background tiles. Most expectations
 * rest on the round numbers of a synthetic column of dots.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "map/settings/map_settings.h"
#include "map/streaming/map_element_window.h"
#include "map/streaming/overlap_1d_checker.h"
#include "map/tiles/tile_layout.h"

namespace tobrin::map {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::UnorderedElementsAre;

// Items are spans (lower, upper); the reports are "+N" and "-N".
struct Spans {
  // The lambda holds its own copy of the spans, since the checker goes on calling it after this
  // constructor's parameter is gone.
  explicit Spans(std::vector<Vec2> spans)
      : checker(Indices(spans.size()), [spans](const int& i) { return spans[static_cast<size_t>(i)]; }) {}

  static std::vector<int> Indices(size_t n) {
    std::vector<int> indices;
    for (size_t i = 0; i < n; ++i) indices.push_back(static_cast<int>(i));
    return indices;
  }
  std::vector<std::string> MoveTo(Vec2 window) {
    std::vector<std::string> reports;
    checker.MoveTo(window,
                   [&](const int& i, bool inside) { reports.push_back((inside ? "+" : "-") + std::to_string(i)); });
    return reports;
  }
  Overlap1DChecker<int> checker;
};

TEST(Overlap1DChecker, ReportsTheItemsThatEnterAndLeaveAsTheWindowMoves) {
  Spans spans({{0, 10}, {10, 20}, {20, 30}, {30, 40}});
  EXPECT_THAT(spans.MoveTo({-5, 15}), ElementsAre("+0", "+1"));
  EXPECT_THAT(spans.MoveTo({-5, 15}), IsEmpty());
  // Item 2 enters because its lower edge 20 is below 25, item 0 leaves because its upper edge 10
  // is below 12, and item 1 (10 to 20) stays without a report. The order is checked too: entries
  // come before leaves.
  EXPECT_THAT(spans.MoveTo({12, 25}), ElementsAre("+2", "-0"));
  // An edge that only touches the window keeps its state, so (20, 30) stays.
  EXPECT_THAT(spans.MoveTo({5, 20}), ElementsAre("+0"));
  EXPECT_TRUE(spans.checker.IsInside(2));
  EXPECT_FALSE(spans.checker.IsInside(3));
}

TEST(Overlap1DChecker, ALongJumpAppliesOnlyTheNetChange) {
  std::vector<Vec2> many;
  for (int i = 0; i < 1000; ++i) many.emplace_back(i * 10.f, i * 10.f + 10);
  Spans spans(many);
  // Item i spans 10 i to 10 i + 10, so 1 to 19 covers items 0 and 1, and 9981 to 9999 covers 998
  // and 999.
  EXPECT_THAT(spans.MoveTo({1, 19}), ElementsAre("+0", "+1"));
  // Straight to the far end: nothing between is reported, and what is left behind leaves.
  EXPECT_THAT(spans.MoveTo({9981, 9999}), UnorderedElementsAre("-0", "-1", "+998", "+999"));
  // And back, from the far end and from the middle.
  EXPECT_THAT(spans.MoveTo({1, 19}), UnorderedElementsAre("+0", "+1", "-998", "-999"));
  // Parks the window on items 500 and 501. The reports are dropped, because the move back is what
  // gets checked.
  spans.MoveTo({5001, 5019});
  EXPECT_THAT(spans.MoveTo({1, 19}), UnorderedElementsAre("+0", "+1", "-500", "-501"));
}

TEST(Overlap1DChecker, ClearForgetsEverythingSoTheNextMoveReportsWhatIsInside) {
  Spans spans({{0, 10}, {10, 20}, {30, 40}});
  spans.MoveTo({0, 15});
  // Without this, repeating the same window would report nothing, as both items would still count
  // as inside.
  spans.checker.Clear();
  EXPECT_FALSE(spans.checker.IsInside(0));
  EXPECT_THAT(spans.MoveTo({0, 15}), ElementsAre("+0", "+1"));
}

TEST(Overlap1DChecker, OneCheckMovesEachEdgeListByOneItem) {
  Spans spans({{0, 10}, {10, 20}});
  int reports = 0;
  const auto count = [&](const int&, bool) { ++reports; };
  EXPECT_TRUE(spans.checker.Check({-1, 30}, count));
  EXPECT_EQ(reports, 2);  // the lower edge of one item, then the upper edge of the other
  EXPECT_FALSE(spans.checker.IsInside(0) && spans.checker.IsInside(1));
  // A single check may leave the state half updated, so callers repeat it until it returns false.
  // Then both items must be inside -1 to 30.
  while (spans.checker.Check({-1, 30}, count)) {
  }
  EXPECT_TRUE(spans.checker.IsInside(0) && spans.checker.IsInside(1));
}

// Records what the window spawns.
class Host : public IMapElementHost {
 public:
  void Spawn(size_t element, const MapElementData&) override {
    alive.push_back(element);
    ++spawns;
  }
  void Despawn(size_t element, const MapElementData&) override {
    std::erase(alive, element);
    ++despawns;
  }
  std::vector<size_t> alive;
  // Erasing removes every entry of an element at once, so a double spawn could go unnoticed in the
  // list, but it would leave these two counts unequal.
  int spawns = 0, despawns = 0;
};

// A column of dots 100 apart (dot i from 100 i to 100 i + 80), with a decoration and a bundle element between.
MapViewSetup Column(int dots) {
  MapViewSetup setup{.totalContentSize = {640, 100.f * static_cast<float>(dots)}};
  for (int i = 0; i < dots; ++i) {
    const float y = 100.f * static_cast<float>(i);
    setup.mapElementData.push_back(
        {.prefabName = "Dot", .position = {320, y + 40, 0}, .topEdge = y + 80, .bottomEdge = y});
    // Indexed by dot number, not by element number: the two extra elements below get no entry, so
    // from dot 3 on, dot i is element i + 2.
    setup.dotPositions.emplace_back(320, y + 40, 0);
    if (i == 1) setup.mapElementData.push_back({.prefabName = "Boat", .topEdge = y + 90, .bottomEdge = y + 50});
    if (i == 2) {
      setup.mapElementData.push_back(
          {.prefabName = "Dot", .topEdge = y + 90, .bottomEdge = y + 50, .usingAssetBundle = true});
    }
  }
  return setup;
}

// Looks at the name alone, so it also accepts the bundle element. The window itself has to leave
// that one out when it numbers the dots.
bool IsDot(const MapElementData& data) { return data.prefabName == "Dot"; }

TEST(MapElementWindow, KeepsAliveWhatIsInReachAndHidesDotsAboveTheHighestLevel) {
  const MapViewSetup setup = Column(10);
  Host host;
  MapElementWindow window(setup, host, IsDot, 3);
  // Elements: dot0, dot1, boat, dot2, bundle, dot3 ... ; the bundle element is no dot, so dot3 is element 5.
  EXPECT_TRUE(window.IsBaseVisible(4));
  // If the bundle element counted as dot 3, this element would be dot 4 and hidden above the
  // highest level 3.
  EXPECT_TRUE(window.IsBaseVisible(5));
  EXPECT_FALSE(window.IsBaseVisible(6));

  // The first argument is the negated centre of the view, the second its height and the third a
  // margin added at both ends: 150 - 150 = 0 to 150 + 150 = 300. Dot 3 starts at 300, merely
  // touches the view and stays out.
  window.Update(-150, 300, 0);  // sees 0 to 300
  EXPECT_THAT(host.alive, UnorderedElementsAre(0, 1, 2, 3, 4));
  // 650 less and plus (150 + 50) gives 450 to 850.
  window.Update(-650, 300, 50);  // sees 450 to 850: dots 4 to 8 are hidden
  EXPECT_THAT(host.alive, IsEmpty());
  window.Update(-400, 300, 0);  // sees 250 to 550
  EXPECT_THAT(host.alive, UnorderedElementsAre(3, 4, 5));
  EXPECT_EQ(window.SpawnedCount(), 3u);
}

TEST(MapElementWindow, FiltersDisablingAndRespawning) {
  const MapViewSetup setup = Column(5);
  Host host;
  MapElementWindow window(setup, host, IsDot, std::nullopt);
  // This filter accepts everything, yet the boat stays out: an element must pass all filters, not
  // just one.
  window.AddSpawnFilter([](const MapElementData&) { return true; });
  window.AddSpawnFilter([](const MapElementData& data) { return data.prefabName != "Boat"; });
  window.Update(-150, 300, 0);
  EXPECT_THAT(host.alive, UnorderedElementsAre(0, 1, 3, 4));

  window.RemoveAllSpawnFilters();
  window.disableSpawning = true;
  // The view moves to 850 to 1150, beyond the 500 high map, yet the four elements stay alive:
  // while spawning is disabled, an update despawns nothing either.
  window.Update(-1000, 300, 0);
  EXPECT_EQ(host.alive.size(), 4u);

  window.disableSpawning = false;
  window.DespawnAll();
  EXPECT_THAT(host.alive, IsEmpty());
  // Brings back what lies in 0 to 300, the view of the last update that took effect. The update
  // made while spawning was disabled left no trace.
  window.ForceRespawn();  // the boat is let through now
  EXPECT_THAT(host.alive, UnorderedElementsAre(0, 1, 2, 3, 4));
}

TEST(MapElementWindow, DespawnsEverythingWhenDestroyed) {
  const MapViewSetup setup = Column(3);
  Host host;
  {
    // The window despawns through the host in its destructor, so the host must outlive it. The
    // inner block ends the window first.
    MapElementWindow window(setup, host, IsDot, std::nullopt);
    window.Update(-150, 300, 0);
  }
  EXPECT_THAT(host.alive, IsEmpty());
  EXPECT_EQ(host.spawns, host.despawns);
}

TEST(MapRuntimeSetup, ClosesTheMapAboveTheHighestAvailableDot) {
  const MapViewSetup setup = Column(10);  // 1000 high, dot i at 100 i + 40
  const MapSettings settings{.endPieceVisibleHeight = 200};
  struct Case {
    std::optional<int> maxLevel;
    float lowestOpaque;
    MapRuntimeSetup expected;
  };
  // With level 3 the end piece sits on the dot at 340 and the map ends 200 above it, at 540. With
  // 700 as the lowest opaque height, the piece drops to 1000 - 700 = 300 and the map to 500. Level
  // 99 falls back to dot 9 at 940, and the resulting 1140 may exceed the original height.
  const Case cases[] = {
      {std::nullopt, 0, {.totalContentSize = {640, 1000}}},
      {3, 0, {{640, 540}, true, {320, 340}}},
      {3, 700, {{640, 500}, true, {320, 300}}},  // kept low enough for the picture to stay opaque inside the map
      {99, 0, {{640, 1140}, true, {320, 940}}},  // clamped to the last dot
  };
  for (const Case& c : cases) {
    const MapRuntimeSetup got = PrepareRuntimeSetup(setup, settings, c.maxLevel, c.lowestOpaque);
    EXPECT_EQ(got.totalContentSize, c.expected.totalContentSize);
    EXPECT_EQ(got.spawnDynamicEndPiece, c.expected.spawnDynamicEndPiece);
    EXPECT_EQ(got.endPieceSpawnPosition, c.expected.endPieceSpawnPosition);
  }
  // A negative level is clamped to the first dot, and a setup without dots yields the zero vector.
  EXPECT_EQ(DotPosition(setup, -4).y, 40);
  EXPECT_EQ(DotPosition(MapViewSetup{}, 3), Vec3(0));
}

TEST(MapSettings, TellsWhichTilePicturesLieInARange) {
  MapSettings settings{.imageFileBaseName = "worldmap"};
  struct Case {
    std::string image;
    int start, end;
    bool sideTiles, openRange, expected;
  };
  // The number after the base name decides, with both ends of the range included: 3 lies in 0 to
  // 3. A folder in front and a suffix such as _small do not matter, but a name without a number
  // never matches.
  const Case cases[] = {
      {"worldmap_010", 5, 12, false, false, true},     {"worldmap_010", 11, 12, false, false, false},
      {"worldmap_010_L0", 5, 12, false, false, false},  // a side tile on a map without them
      {"worldmap_010_L0", 5, 12, true, false, true},   {"big/worldmap_003_small", 0, 3, false, false, true},
      {"worldmap_", 0, 99, false, false, false},       {"seamap_004", 0, 99, false, false, false},
      {"worldmap_400", 0, 3, false, true, true},  // an open range takes any number
  };
  for (const Case& c : cases) {
    // The settings object is shared by all cases, so each one sets all three fields anew. An open
    // range is -1 at both ends.
    settings.hasSideTiles = c.sideTiles;
    settings.startAtMapIndex = c.openRange ? -1 : 0;
    settings.endAtMapIndex = -1 * static_cast<int>(c.openRange);
    EXPECT_EQ(settings.IsImageWithinRange(c.image, c.start, c.end), c.expected) << c.image;
  }
  EXPECT_EQ(MapSettings::GetAssetName("Main"), "Mainmapsettings");
  // Keeps what follows the Resources folder and drops the extension.
  EXPECT_EQ(ToResourcePath("Assets/[MapSettings]/AutoGenerated/Resources/Maps/MainRoot.prefab"), "Maps/MainRoot");
}

TEST(TileLayout, StacksOverlappingTilesAndLoopsThePictures) {
  MapSettings settings{.imageFileBaseName = "worldmap", .mapSegmentsLoopStart = 2, .mapSegmentsLoopEnd = 4};
  // The width is cut to whole units, giving tiles of 640, and 6.5 tile heights need seven tiles.
  const auto tiles = GenerateTileLayout(settings, {640.7f, 640 * 6.5f});
  ASSERT_EQ(tiles.size(), 7u);
  std::vector<std::string> names;
  for (const auto& tile : tiles) names.push_back(tile.imageName);
  // The loop runs back and forth: after 004 it descends through 003 to 002 instead of jumping back
  // to 002.
  EXPECT_THAT(names, ElementsAre("worldmap_000", "worldmap_001", "worldmap_002", "worldmap_003", "worldmap_004",
                                 "worldmap_003", "worldmap_002"));
  EXPECT_EQ(tiles[0].center, Vec3(320, 320, 0));
  // Each tile sits 0.05 lower than plain stacking would put it, which makes neighbours overlap,
  // and 0.01 further along z, so tile 2 is off by 0.1 and 0.02.
  EXPECT_FLOAT_EQ(tiles[2].center.y, 320 + 1280 - 0.1f);
  EXPECT_FLOAT_EQ(tiles[2].center.z, 0.02f);
  EXPECT_EQ(tiles[2].size, 640);
}

TEST(TileLayout, PutsTwoHalfSizeSideTilesOnEachSide) {
  MapSettings settings{.hasSideTiles = true};
  const auto tiles = GenerateTileLayout(settings, {640, 640});
  // A height of exactly one tile still yields two rows, each with a centre tile and four side
  // tiles.
  ASSERT_EQ(tiles.size(), 10u);
  // Side tiles are 320 wide, so their centres lie 160 outside the edges, at -160 and 640 + 160 =
  // 800. Number 0 is the upper one.
  EXPECT_EQ(tiles[1], (TilePlacement{"worldmap_000_L0", {-160, 480, 0}, 320}));
  EXPECT_EQ(tiles[2], (TilePlacement{"worldmap_000_L1", {-160, 160, 0}, 320}));
  EXPECT_EQ(tiles[3], (TilePlacement{"worldmap_000_R0", {800, 480, 0}, 320}));
  EXPECT_EQ(tiles[4], (TilePlacement{"worldmap_000_R1", {800, 160, 0}, 320}));
  // A map without width gets no tiles at all.
  EXPECT_THAT(GenerateTileLayout(settings, {0, 640}), IsEmpty());
}

}  // namespace
}  // namespace tobrin::map
