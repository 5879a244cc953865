/*
 * Checks the daily quests as data, without playing them. TaughtBy gathers what the first levels of
 * the main map contain, and each quest is then held against it: its goal, cells, pieces and
 * amounts must all have been seen there. The quest's own numbers must also agree with each other,
 * so that its goal can be met with what its board and colours offer.
 */
#include <algorithm>
#include <numeric>
#include <set>

#include <gtest/gtest.h>

#include "features/dailyquests/daily_quest_level_database.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "levelbot/main_map_stage.h"
#include "progression/levels/level_database_collection.h"
#include "puzzle/level/level.h"

namespace tobrin::levelbot {
namespace {

using puzzle::CellType;
using puzzle::PieceType;

// What the first ten levels of the main map show a player: all that a daily quest may ask of one.
struct Taught {
  std::set<GoalType> goals;
  std::set<PieceType> pieces;
  std::set<CellType> cells;
  // The highest amount found in a single cell, not a sum over the board; a quest's cell may reach
  // it but not go beyond. The same holds for fill.
  int waffleLayers = 0;
  int fill = 0;
  // The most colours that one level has enabled, not all the colours seen across the levels.
  size_t colours = 0;
};

constexpr int kTeachingLevels = 10;

// Merges the levels at 0 to 9 into one record: the sets drop repeats, and the amounts keep the
// largest value seen.
Taught TaughtBy(const MainMapStage& stage) {
  Taught taught;
  for (int index = 0; index < kTeachingLevels; ++index) {
    const auto level = stage.Asset(index);
    taught.goals.insert(level->goalType);
    taught.colours = std::max(taught.colours, level->enabledColours.size());
    for (const auto& cell : level->cells) {
      // Comes before the skip, so that Disabled itself counts as a known kind of cell. What a
      // disabled cell holds is not taken as taught.
      taught.cells.insert(cell.cellType);
      if (cell.cellType == CellType::Disabled) continue;
      taught.pieces.insert(cell.Type());
      taught.waffleLayers = std::max(taught.waffleLayers, cell.slimeAmount);
      taught.fill = std::max(taught.fill, cell.fillAmount);
    }
  }
  return taught;
}

// Counts the cells that meet the predicate and are in play: a disabled cell does not count,
// whatever it holds.
int Count(const puzzle::Level& level, auto&& predicate) {
  return static_cast<int>(std::ranges::count_if(level.cells, [&](const puzzle::Level::CellInfo& cell) {
    return cell.cellType != CellType::Disabled && predicate(cell);
  }));
}

struct DailyQuests : testing::Test {
  MainMapStage stage;
};

TEST_F(DailyQuests, TheDailyDatabaseShipsOneQuestForEachDayOfTheChain) {
  const auto database = progression::CurrentLevelDatabases().GetLevelDatabase<features::DailyQuestLevelDatabase>(
      progression::MapIdentifier::Daily);
  // Has to stop the test, since the lines below read through the pointer. The typed lookup gives
  // nothing for a database of another kind.
  ASSERT_TRUE(database) << "the \"Daily\" database is missing or of another kind";
  EXPECT_EQ(database->NumberOfAvailableLevels(), features::DailyQuestManager::TOTAL_DAILY_QUESTS);
  EXPECT_EQ(database->GetAnalyticsDescriptor(), "daily");
  const std::vector<progression::LevelProxy> quests = stage.DailyQuests();
  ASSERT_EQ(quests.size(), 25u);
  for (size_t day = 0; day < quests.size(); ++day) {
    // Names count from 1 with two digits and indexes from 0: the first day is "daily_01" at 0, the
    // last "daily_25" at 24.
    EXPECT_EQ(quests[day].LevelAssetName(), fmt::format("daily_{:02}", day + 1));
    EXPECT_EQ(quests[day].Index(), static_cast<int>(day));
  }
}

TEST_F(DailyQuests, EachPlaysOnlyWhatTheFirstTenLevelsTeachAndNeedsNoTutorial) {
  const Taught taught = TaughtBy(stage);
  std::set<GoalType> goals;
  for (const progression::LevelProxy& quest : stage.DailyQuests()) {
    SCOPED_TRACE(quest.LevelAssetName());
    const auto level = std::dynamic_pointer_cast<const puzzle::Level>(quest.LevelAsset());
    // An asset of another type gives null from the cast. The whole test then ends, and the quests
    // after this one are not looked at.
    ASSERT_TRUE(level);
    goals.insert(level->goalType);
    EXPECT_TRUE(level->tutorialSteps.empty());
    EXPECT_TRUE(taught.goals.contains(level->goalType)) << "a goal that the first ten levels never set";
    EXPECT_LE(level->enabledColours.size(), taught.colours);
    EXPECT_GT(level->limit, 0);
    for (const auto& cell : level->cells) {
      EXPECT_TRUE(taught.cells.contains(cell.cellType)) << "a kind of cell that the first ten levels never show";
      if (cell.cellType == CellType::Disabled) continue;
      EXPECT_TRUE(taught.pieces.contains(cell.Type())) << "a piece that the first ten levels never show";
      EXPECT_LE(cell.slimeAmount, taught.waffleLayers);
      EXPECT_LE(cell.fillAmount, taught.fill);
      EXPECT_TRUE(cell.spawnList.empty()) << "a fridge, which comes later";
    }

    const auto stars = quest.StarThresholds();
    // The thresholds must rise strictly, so no two stars come at the same score.
    EXPECT_GT(stars[0], 0);
    EXPECT_LT(stars[0], stars[1]);
    EXPECT_LT(stars[1], stars[2]);
    switch (level->goalType) {
      case GoalType::Points: EXPECT_EQ(stars[0], level->goalAmount) << "a points quest is won at its first star"; break;
      case GoalType::CollectPieces:
        // The loop below reads five amounts by position, so the size must be certain first.
        ASSERT_EQ(level->amountPerColor.size(), 5u);
        EXPECT_EQ(std::accumulate(level->amountPerColor.begin(), level->amountPerColor.end(), 0), level->goalAmount);
        for (size_t colour = 0; colour < 5; ++colour) {
          // A colour's position is held against the number of enabled colours: with four enabled,
          // 0 to 3 may be asked for, and an amount at 4 fails.
          if (level->amountPerColor[colour] > 0) EXPECT_LT(colour, level->enabledColours.size());
        }
        break;
      case GoalType::RemoveWaffles:
        // A cell counts once, however many layers it has, so the goal may not exceed the number of
        // cells with waffles.
        EXPECT_LE(level->goalAmount, Count(*level, [](const auto& cell) { return cell.slimeAmount > 0; }));
        break;
      case GoalType::CollectDropPieces:
        // Only the drop pieces that lie on the board at the start are counted: a goal of 3 needs
        // three of them in its cells.
        EXPECT_LE(level->goalAmount,
                  Count(*level, [](const auto& cell) { return cell.Type() == PieceType::DropPiece; }));
        break;
      default: break;
    }
  }
  // The loop has shown that no quest goes beyond the known goals; being equal adds that none of
  // those goals is left out.
  EXPECT_EQ(goals, taught.goals) << "the quests take turns among the goals that the player knows";
}

}  // namespace
}  // namespace tobrin::levelbot
