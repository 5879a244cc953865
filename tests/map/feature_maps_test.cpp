#include <gmock/gmock.h>

#include "base/content_node.h"
#include "engine/assets/resources.h"
#include "map/settings/map_settings.h"
#include "map/views/feature_map_view.h"

namespace tobrin::map {
namespace {

// What a feature map leaves to its feature; the size rule is the base's.
class SomeFeatureMap final : public FeatureMapView {
 public:
  progression::LevelProxy FarthestUnlockedLevel() const override { return progression::LevelProxy::Invalid(); }
  progression::LevelProxy FarthestCompletedLevel() const override { return progression::LevelProxy::Invalid(); }
  void OnAndroidBackButton() override {}
  void HandleScrollPanelClicked(MapDotBase&) override {}
  Routine StartupSequence() override { co_return; }
  bool LastPlayedLevelBelongsToCurrentMap() const override { return false; }
  views::UIViewState ShowMapButtonView() override { return {}; }
  std::shared_ptr<const MapAvatarController::IDataRetriever> GetMapAvatarDataRetriever() override { return nullptr; }
  views::UIViewState ShowNoMoreLivesView() override { return {}; }
};

// A wide screen shows as much of the way as it would upright at 4:3, so that the next dots are in sight, or as much as
// the sea beside the way leaves it.
TEST(FeatureMapView, FillsATallScreen1280HighAndAWideOne960High) {
  const SomeFeatureMap view;
  struct Case {
    Vec2 screen, expected;
  };
  for (const Case& c : {Case{{1080, 1920}, {720, 1280}}, Case{{1920, 1080}, {1440, 810}},
                        Case{{1024, 768}, {1280, 960}}, Case{{1536, 2048}, {960, 1280}}, Case{{800, 0}, {0, 1280}}}) {
    const Vec2 size = view.CalculateViewSizeForScreen(c.screen);
    EXPECT_NEAR(size.x, c.expected.x, .01f) << c.screen.x << "x" << c.screen.y;
    EXPECT_NEAR(size.y, c.expected.y, .01f) << c.screen.x << "x" << c.screen.y;
  }
}

// The island has a dot for each level of a treasure map and the chest after them, on its own templates.
TEST(BakedTreasureHuntMap, EndsItsWayWithTheChest) {
  const auto bytes = engine::Resources::Library().ReadFile("Maps/TreasureHuntMapViewSetup.map");
  ASSERT_TRUE(bytes);
  const MapViewSetup setup = ReadMapViewSetup(ContentNode::Decode(*bytes));
  std::vector<std::string> dots;
  for (const MapElementData& data : setup.mapElementData) {
    if (data.prefabName.starts_with("TreasureHunt")) dots.push_back(data.prefabName);
    EXPECT_GE(data.position.x, -1);
    EXPECT_LE(data.position.x, setup.totalContentSize.x + 1);
  }
  EXPECT_THAT(dots, testing::ElementsAre("TreasureHuntLevelDot", "TreasureHuntLevelDot", "TreasureHuntLevelDot",
                                         "TreasureHuntLevelDot", "TreasureHuntLevelDot", "TreasureHuntLevelDot",
                                         "TreasureHuntChest"));
  EXPECT_EQ(setup.dotPositions.size(), 7u);
  EXPECT_EQ(setup.totalContentSize.x, 720);
  // About two screens of a tall phone.
  EXPECT_GT(setup.totalContentSize.y, 2 * 1280 - 200);
  EXPECT_LT(setup.totalContentSize.y, 3 * 1280);
}

}  // namespace
}  // namespace tobrin::map
