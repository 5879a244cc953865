/*
 * Checks which active features count a play of a given main map level. Apply only offers the
 * records; the rush then has to be activated by hand, and RefreshFeatures brings up the hard
 * levels before the ids are compared.
 */
#include "progression/hard/main_map_features.h"

#include <gtest/gtest.h>

#include "hard_levels_world.h"

namespace tobrin::progression {
namespace {

using liveops::FeatureWorld;
using liveops::Record;

// A level rush beside the hard levels, and the dummy handler that every game has.
class MainMapFeaturesTest : public HardLevelsWorld {
 protected:
  MainMapFeaturesTest() : HardLevelsWorld({std::make_shared<liveops::TestHandler>("level-rush", false)}) {
    repository.Register<IHardLevels>(hardLevels);
  }

  // Human numbers start at 1 and positions at 0, so the subtraction holds as long as no gate comes
  // before the level.
  std::vector<std::string> CountedFor(int human) {
    std::vector<std::string> ids;
    for (const auto& instance : GetAllMainMapActiveFeaturesForLevel(*world.manager, Level(human - 1))) {
      ids.push_back(instance->Id());
    }
    return ids;
  }

  // Initialised after the base class, whose constructor has already given the rush handler to the
  // world.
  const liveops::HandlerPtr rush = world.manager->FindHandler("level-rush");
};

TEST_F(MainMapFeaturesTest, APlayCountsForMainMapFeaturesAndForHardLevelsOnlyWhereTheyAreHard) {
  const auto rushRecord = Record("rush", "level-rush", FeatureWorld::kNow - 60, 0);
  world.Apply({Record("d", "dummy", FeatureWorld::kNow - 60, 0), rushRecord, Range("hard", 50, 60)});
  EXPECT_EQ(CountedFor(50), std::vector<std::string>{});  // the dummy runs, but on no map

  ASSERT_TRUE(world.manager->ActivateFeature(rush, rushRecord));
  activation->RefreshFeatures();
  ASSERT_EQ(world.manager->GetActivatedFeatures(*handler).size(), 1u);
  EXPECT_EQ(CountedFor(49), std::vector<std::string>{"rush"});
  // The range includes both ends: 50 and 60 are hard, 49 and 61 are not. The comparison also fixes
  // the order of the ids.
  EXPECT_EQ(CountedFor(50), (std::vector<std::string>{"rush", "hard"}));
  EXPECT_EQ(CountedFor(60), (std::vector<std::string>{"rush", "hard"}));
  EXPECT_EQ(CountedFor(61), std::vector<std::string>{"rush"});
}

}  // namespace
}  // namespace tobrin::progression
