#include "progression/main/main_map_features.h"

#include <gtest/gtest.h>

#include "liveops/feature_world.h"
#include "progression/hard/hard_levels.h"
#include "progression_fixture.h"

namespace tobrin::progression {
namespace {

using liveops::FeatureWorld;
using liveops::Record;

// A main map of 70 levels with a level rush, the hard levels and the dummy handler that every game has.
class MainMapFeaturesTest : public MainMapTest {
 protected:
  MainMapFeaturesTest() {
    Make(std::string(70, 'L'));
    hardHandler = std::make_shared<HardLevelsFeatureHandler>(collection);
    world.manager->RegisterFeatureHandler(hardHandler);
    activation = std::make_shared<HardLevelsActivation>(*world.manager, hardHandler, *world.game.store, *manager);
    hardLevels = std::make_shared<HardLevels>(activation);
    repository.Register<IHardLevels>(hardLevels);
  }

  std::vector<std::string> CountedFor(int human) {
    std::vector<std::string> ids;
    for (const auto& instance : GetAllMainMapActiveFeaturesForLevel(*world.manager, Level(human - 1))) {
      ids.push_back(instance->Id());
    }
    return ids;
  }

  std::shared_ptr<liveops::TestHandler> rush = std::make_shared<liveops::TestHandler>("level-rush", false);
  FeatureWorld world{{rush}};
  std::shared_ptr<HardLevelsFeatureHandler> hardHandler;
  std::shared_ptr<HardLevelsActivation> activation;
  std::shared_ptr<HardLevels> hardLevels;
};

TEST_F(MainMapFeaturesTest, APlayCountsForMainMapFeaturesAndForHardLevelsOnlyWhereTheyAreHard) {
  auto hard = Record("hard", "hard-levels", FeatureWorld::kNow - 3600, 0, 0, 0, 3);
  Hashtable range;
  range.Set("FromHumanNumber", 50);
  range.Set("ToHumanNumber", 60);
  Hashtable meta;
  meta.Set("LevelDatabaseContext", "main");
  meta.Set("LevelRange", range);
  hard->MetaData = meta;
  const auto rushRecord = Record("rush", "level-rush", FeatureWorld::kNow - 60, 0);
  world.Apply({Record("d", "dummy", FeatureWorld::kNow - 60, 0), rushRecord, hard});
  EXPECT_EQ(CountedFor(50), std::vector<std::string>{});  // the dummy runs, but on no map

  ASSERT_TRUE(world.manager->ActivateFeature(rush, rushRecord));
  activation->RefreshFeatures();
  ASSERT_EQ(world.manager->GetActivatedFeatures(*hardHandler).size(), 1u);
  EXPECT_EQ(CountedFor(49), std::vector<std::string>{"rush"});
  EXPECT_EQ(CountedFor(50), (std::vector<std::string>{"rush", "hard"}));
  EXPECT_EQ(CountedFor(60), (std::vector<std::string>{"rush", "hard"}));
  EXPECT_EQ(CountedFor(61), std::vector<std::string>{"rush"});
}

}  // namespace
}  // namespace tobrin::progression
