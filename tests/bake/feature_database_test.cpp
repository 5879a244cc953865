/*
 * Bakes maps whose levels lie in nested groups, with or without tiers, and looks in the written
 * files for the names and paths that should be there. The fixture first lays down a main map and a
 * config, since a feature's levels are checked against what the main map has shown by the level
 * the config requires. Each test then adds the feature's own database and levels, bakes, and reads
 * the output as plain text or compares the errors.
 */
#include <gmock/gmock.h>

#include "bake/bakery.h"
#include "bake/scratch_content.h"
#include "base/files.h"
#include "fixtures/base/fixtures.h"

namespace tobrin::bake {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// A main map of three levels, whose third brings chocolate, and a feature that starts after its second.
class FeatureDatabaseTest : public testing::Test, protected ScratchContent {
 protected:
  FeatureDatabaseTest() {
    Put("levels/main/_database.yaml", "map: Main\n");
    Put("levels/main/level_001.yaml", "goalType: Points\n");
    // The waffles come no later than the required level 2, which is what lets a group below ask
    // for RemoveWaffles without an error.
    Put("levels/main/level_002.yaml", "goalType: RemoveWaffles\nwaffles: |\n  . 1 .\n");
    Put("levels/main/level_003.yaml", "goalType: Points\nboard: |\n  . o .\n");
    Put("configuration/HuntConfig.yaml", "LevelRequired: 2\n");
  }

  // Writes the same text into level_1 up to level_N, so the groups of a test differ only in their
  // length and in the level given.
  void PutGroup(const std::string& database, const std::string& group, int levels,
                std::string_view level = "goalType: Points\nboard: |\n  # . r\n") {
    for (int i = 1; i <= levels; ++i) Put(fmt::format("levels/{}/{}/level_{}.yaml", database, group, i), level);
  }
  std::string Output(const std::string& resource) const { return ReadFile(options.output / resource); }
};

TEST_F(FeatureDatabaseTest, ATieredDatabaseEndsEveryGroupWithTheChest) {
  Put("levels/hunt/_database.yaml", "map: TreasureHunt\nconfig: HuntConfig\ntiers:\n  - [a, b]\n  - [c]\n");
  PutGroup("hunt", "a", 2);
  PutGroup("hunt", "b", 2, "goalType: RemoveWaffles\nwaffles: |\n  1 . .\n");
  PutGroup("hunt", "c", 2);
  ASSERT_THAT(Bake(options).errors, IsEmpty());

  // The files form a chain: the database names the tiers, a tier its groups, a group its levels.
  // Tiers are numbered from 0, so tier_0 holds a and b, and tier_1 holds c.
  const std::string database = Output("LevelDatabases/TreasureHuntleveldatabase.data");
  EXPECT_THAT(database, HasSubstr("TreasureHuntLevelDatabase"));
  EXPECT_THAT(database, HasSubstr("Resources/Levels/hunt/tier_1.data"));
  const std::string tier = Output("Levels/hunt/tier_0.data");
  EXPECT_THAT(tier, HasSubstr("Resources/Levels/hunt/a.data"));
  EXPECT_THAT(tier, HasSubstr("Resources/Levels/hunt/b.data"));
  const std::string group = Output("Levels/hunt/b.data");
  EXPECT_THAT(group, HasSubstr("TreasureHuntLevelGroup"));
  // The group has two levels of its own; the reward entry with the chest is added by the bake and
  // has no source here.
  EXPECT_THAT(group, HasSubstr("Resources/Levels/hunt/b/level_2.level"));
  EXPECT_THAT(group, HasSubstr("RewardLevelMetaData"));
  EXPECT_THAT(group, HasSubstr("Resources/Levels/hunt/Chest.data"));
  EXPECT_THAT(Output("Levels/hunt/Chest.data"), HasSubstr("RewardLevelAsset"));
}

TEST_F(FeatureDatabaseTest, AGroupedDatabaseTellsTheLengthOfItsGroupsInItsFirstEntry) {
  Put("levels/challenge/_database.yaml", "map: OneLifeChallenge\nconfig: HuntConfig\ngroups: [x, y]\n");
  PutGroup("challenge", "x", 3);
  PutGroup("challenge", "y", 3);
  ASSERT_THAT(Bake(options).errors, IsEmpty());
  const std::string database = Output("LevelDatabases/OneLifeChallengeleveldatabase.data");
  // Both groups have three levels, and that is the count told. Without tiers no chest is added, so
  // it stays 3.
  EXPECT_THAT(database, HasSubstr(R"({"gateIndex":0,"levelCount":3})"));
  EXPECT_THAT(database, HasSubstr("Resources/Levels/challenge/y.data"));
  EXPECT_THAT(Output("Levels/challenge/x.data"), Not(HasSubstr("RewardLevelMetaData")));
}

TEST_F(FeatureDatabaseTest, RefusesWhatAFeatureMapCannotPlay) {
  struct Case {
    std::string database, level, error;
  };
  const std::string points = "goalType: Points\n";
  // Lengths count the chest in a tiered map: group a has 2 levels and so 3 entries, the short one
  // 1 and so 2. Without tiers the same groups count 2 and 1.
  for (const Case& c : {
           Case{"tiers:\n  - [a]\n  - []\n", points, "a tier needs at least one group"},
           Case{"tiers:\n  - [a, short]\n", points, "every group has as many entries as the first, 3; this one has 2"},
           Case{"groups: [a, short]\n", points, "every group has as many entries as the first, 2; this one has 1"},
           Case{"groups: [a]\n", "goalType: Points\nboard: |\n  . o .\n", "has not shown the piece 'o' by level 2"},
           Case{"groups: [a]\n", "goalType: FreePieces\n", "has not shown the goal FreePieces by level 2"},
           Case{"groups: [a]\n", "goalType: Points\ntutorialSteps: []\n", "a feature's level has no tutorial"},
           Case{"tiers: []\ngroups: [a]\n", points, "a nested database has tiers or groups"},
       }) {
    // A folder for each case, so that no file of one case reaches the next. The fixture's own
    // content is not baked in this test.
    const ScratchContent scratch;
    scratch.Put("levels/main/_database.yaml", "map: Main\n");
    scratch.Put("levels/main/level_001.yaml", "goalType: Points\n");
    scratch.Put("levels/main/level_002.yaml", "goalType: RemoveWaffles\n");
    // The goal FreePieces and the piece 'o' first appear here, one level after the required
    // second, so a feature may use neither.
    scratch.Put("levels/main/level_003.yaml", "goalType: FreePieces\nboard: |\n  . o .\n");
    scratch.Put("configuration/HuntConfig.yaml", "LevelRequired: 2\n");
    scratch.Put("levels/hunt/_database.yaml", "map: TreasureHunt\nconfig: HuntConfig\n" + c.database);
    for (int i = 1; i <= 2; ++i) scratch.Put(fmt::format("levels/hunt/a/level_{}.yaml", i), c.level);
    // This folder is there in every case but matters only where the database lists it.
    scratch.Put("levels/hunt/short/level_1.yaml", points);
    // Exactly one error is expected, even where both levels of the group hold the same mistake.
    EXPECT_THAT(Bake(scratch.options).errors, ElementsAre(HasSubstr(c.error))) << c.database << c.level;
  }
}

}  // namespace
}  // namespace tobrin::bake
