#include <gmock/gmock.h>

#include "base/content_node.h"
#include "engine/assets/resources.h"
#include "map/settings/map_settings.h"
#include "map/streaming/map_element_window.h"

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
