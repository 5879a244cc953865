#include <gmock/gmock.h>

#include "base/content_node.h"
#include "engine/assets/resources.h"
#include "level/boosters/booster_database.h"
#include "level/level_fixture.h"
#include "map/settings/map_settings.h"
#include "map/streaming/map_element_window.h"
#include "platform/database/database.h"

namespace tobrin::map {
namespace {

MapViewSetup BakedMain() {
  const auto bytes = engine::Resources::Library().ReadFile("Maps/MainMapViewSetup.map");
  if (!bytes) throw std::runtime_error("the main map's set-up was not baked");
  return ReadMapViewSetup(ContentNode::Decode(*bytes));
}

// The bake lays every level and the three gates of the main map along one way, bottom to top.
TEST(BakedMainMap, HasADotForEveryLevelAndAGateAfterEachChapter) {
  const MapViewSetup setup = BakedMain();
  std::vector<const MapElementData*> dots;
  for (const MapElementData& data : setup.mapElementData) {
    if (data.prefabName == "LevelDot" || data.prefabName == "GateDot") dots.push_back(&data);
    EXPECT_LE(data.bottomEdge, data.topEdge);
    // Everything lies on the column, but the boats' lanes on the side seas of wide screens.
    const float beside = data.prefabName == "SeaLane" ? setup.totalContentSize.x / 2 : 0;
    EXPECT_GE(data.position.x, -1 - beside);
    EXPECT_LE(data.position.x, setup.totalContentSize.x + 1 + beside);
  }
  ASSERT_EQ(dots.size(), 103u);
  ASSERT_EQ(setup.dotPositions.size(), dots.size());
  std::vector<size_t> gates;
  for (size_t i = 0; i < dots.size(); ++i) {
    if (dots[i]->prefabName == "GateDot") gates.push_back(i);
    EXPECT_EQ(dots[i]->instantiatorDataAsJSON, "{\"LevelId\":\"" + std::to_string(i) + "\"}");
    EXPECT_EQ(Vec3(dots[i]->position), setup.dotPositions[i]);
    if (i > 0) EXPECT_GT(setup.dotPositions[i].y, setup.dotPositions[i - 1].y);
  }
  EXPECT_THAT(gates, testing::ElementsAre(25, 51, 77));
  EXPECT_GT(setup.totalContentSize.y, setup.dotPositions.back().y);
}

// Each start booster has its doodad beside the dot of the level at which the booster database opens it, so that a
// change of the levels that the map's description missed shows here.
TEST(BakedMainMap, PlacesEachBoostersDoodadBesideTheLevelThatOpensIt) {
  level::RegisterPlayTypes();
  const auto& boosters = Database::Get<level::BoosterDatabase>();
  const MapViewSetup setup = BakedMain();
  using puzzle::StartBoosterType;
  for (const StartBoosterType kind :
       {StartBoosterType::ColorDestroyer, StartBoosterType::PiecePainter, StartBoosterType::PowerPieces,
        StartBoosterType::RadiusDestroyer, StartBoosterType::ExtraMoves}) {
    const std::string name = "Doodad" + std::string(level::BoosterName(kind));
    SCOPED_TRACE(name);
    std::vector<const MapElementData*> placed;
    for (const MapElementData& data : setup.mapElementData) {
      if (data.prefabName == name) placed.push_back(&data);
    }
    ASSERT_EQ(placed.size(), 1u);
    // Below the first gate a level's dot index is its own.
    const int level = boosters.progress.GetUnlockLevelForBooster(static_cast<int>(kind));
    ASSERT_GE(level, 1);
    const Vec3 dot = setup.dotPositions.at(static_cast<size_t>(level - 1));
    EXPECT_NEAR(placed[0]->position.y, dot.y, 20);
    // Towards the middle of the map, past the player's marker, which stands on that side of the level to play a
    // marker's width (84) from the dot: the doodad's near edge (56 from its centre) is clear of the marker's far one.
    const float beside = placed[0]->position.x - dot.x;
    EXPECT_EQ(beside > 0, dot.x <= setup.totalContentSize.x / 2 + .5f);
    EXPECT_GE(std::abs(beside) - 56, 84 * 1.5f);
    EXPECT_LE(std::abs(beside), 200);
  }
}

TEST(BakedMainMap, StreamsOnlyAFewScreensOfIt) {
  struct Host : IMapElementHost {
    void Spawn(size_t, const MapElementData&) override { ++alive; }
    void Despawn(size_t, const MapElementData&) override { --alive; }
    int alive = 0;
  } host;
  const MapViewSetup setup = BakedMain();
  MapElementWindow window(setup, host, [](const MapElementData& d) { return d.prefabName.ends_with("Dot"); }, 40);
  int most = 0;
  for (float y = 0; y < setup.totalContentSize.y; y += 40) {
    window.Update(-y, 1136, 300);
    most = std::max(most, host.alive);
  }
  EXPECT_GT(most, 10);
  EXPECT_LT(static_cast<size_t>(most), setup.mapElementData.size() / 4);
}

}  // namespace
}  // namespace tobrin::map
