/*
 * Checks how names pick what the bot plays, and that the table then has a row for it. Each
 * selector gets the whole list of names and takes only its own kind, so one list can serve them
 * all. The selectors return positions that count from zero, which PrintTable takes as its choice
 * of quests or feature levels.
 */
#include "levelbot/bot_table.h"

#include <sstream>

#include <gmock/gmock.h>

#include "base/error.h"
#include "levelbot/main_map_stage.h"

namespace tobrin::levelbot {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// A number or a level's name counts from one, so "3" and "level_010" become 2 and 9. Quests are
// counted on through the gates: gate 2's first quest is at 3, after three others.
TEST(BotTable, NamesPickMainLevelsAndGateQuestsApart) {
  MainMapStage stage;
  const std::vector<std::string> names{"3", "gate_2_quest_1", "level_010"};
  EXPECT_THAT(SelectLevels(stage, names), ElementsAre(2, 9));
  EXPECT_THAT(SelectQuests(stage, names), ElementsAre(3));
  EXPECT_TRUE(SelectQuests(stage, {"1-5"}).empty());
  EXPECT_EQ(SelectQuests(stage, {"gates"}).size(), stage.GateQuests().size());
  EXPECT_TRUE(SelectLevels(stage, {"gates"}).empty());
  // With no names the table has everything.
  EXPECT_EQ(SelectLevels(stage, {}).size(), static_cast<size_t>(stage.LevelCount()));
  EXPECT_EQ(SelectQuests(stage, {}).size(), stage.GateQuests().size());
  // A quest that no gate has is an error and not an empty choice, so a mistyped name cannot go
  // unnoticed.
  EXPECT_THROW(SelectQuests(stage, {"gate_9_quest_1"}), ArgumentError);
}

TEST(BotTable, AGateQuestHasARowAndCountsTowardsTheTargets) {
  MainMapStage stage;
  std::ostringstream out;
  EXPECT_TRUE(PrintTable(stage, {.runs = 2, .quests = {0}}, out));
  // The line break and the space around the name prove that it begins a row and stands there
  // whole.
  EXPECT_THAT(out.str(), HasSubstr("\ngate_1_quest_1 "));
  EXPECT_THAT(out.str(), HasSubstr("Points"));
  EXPECT_THAT(out.str(), HasSubstr("of 1 gate quests"));
}

TEST(BotTable, TheLiveEventsMapsArePlayedOnlyWhenNamed) {
  MainMapStage stage;
  const std::vector<progression::LevelProxy> levels = stage.FeatureLevels();
  ASSERT_EQ(levels.size(), 46u);  // three tiers of two treasure maps of six, and two challenges of five
  EXPECT_EQ(MainMapStage::FeatureLevelName(levels.front()), "treasure_hunt/easy_1/level_1");
  EXPECT_EQ(SelectFeatureLevels(stage, {"features"}).size(), 46u);
  EXPECT_EQ(SelectFeatureLevels(stage, {"one_life_challenge"}).size(), 10u);
  // The six levels of easy_1 come first, at 0 to 5, so the third level of easy_2 is at 6 + 2 = 8.
  EXPECT_THAT(SelectFeatureLevels(stage, {"treasure_hunt/easy_2/level_3"}), ElementsAre(8));
  EXPECT_TRUE(SelectFeatureLevels(stage, {}).empty());
  EXPECT_TRUE(SelectLevels(stage, {"features"}).empty());
  EXPECT_TRUE(SelectQuests(stage, {"treasure_hunt"}).empty());
  EXPECT_THROW(SelectFeatureLevels(stage, {"treasure_hunt/easy_9"}), ArgumentError);

  std::ostringstream out;
  EXPECT_TRUE(PrintTable(stage, {.runs = 2, .featureLevels = {0}}, out));
  EXPECT_THAT(out.str(), HasSubstr("\ntreasure_hunt/easy_1/level_1 "));
}

}  // namespace
}  // namespace tobrin::levelbot
