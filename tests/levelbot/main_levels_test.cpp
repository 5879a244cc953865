/*
 * Checks the shipped level data itself rather than any play. The fixture builds a map stage for
 * each test, and the tests load level assets through it by zero-based index, then compare each
 * asset with what is stored elsewhere about the same level: star thresholds on its stub,
 * difficulty in the database, booster unlock numbers in a table here, and hard ranges in the baked
 * schedule. Human level numbers are one higher than asset indices, so code that crosses between
 * the two has to add or subtract one. Inside the loops a failed ASSERT leaves the whole test,
 * while a failed EXPECT lets the remaining levels be checked.
 */
#include <fstream>
#include <iterator>
#include <numeric>
#include <set>

#include <gtest/gtest.h>

#include "base/json.h"
#include "engine/assets/resources.h"
#include "levelbot/main_map_stage.h"
#include "progression/main/main_level_database.h"
#include "puzzle/level/hex_grid.h"
#include "puzzle/level/level.h"

namespace tobrin::levelbot {
namespace {

using puzzle::CellType;
using puzzle::PieceColor;
using puzzle::PieceType;

// The human numbers at which the start boosters unlock, by kind.
constexpr int kBoosterUnlocksAtLevel[] = {0, 16, 13, 6, 8, 10, 0, 0};

// Gives failure messages a board coordinate in place of the flat cell index.
std::string CellName(int index) { return puzzle::HexGridUtils::GetCoordFromIndex(9, index).ToString(); }

// Disabled cells are dropped before the predicate sees them, so a piece left in a hole of the
// board never counts as something the player could clear.
int Count(const puzzle::Level& level, auto&& predicate) {
  return static_cast<int>(std::ranges::count_if(level.cells, [&](const puzzle::Level::CellInfo& cell) {
    return cell.cellType != CellType::Disabled && predicate(cell);
  }));
}

struct MainLevels : testing::Test {
  MainMapStage stage;
};

TEST_F(MainLevels, TheMapReleasesAllOfThemAndNeverLoops) {
  const auto database = stage.Database();
  ASSERT_TRUE(database);
  EXPECT_EQ(stage.LevelCount(), 100);
  EXPECT_EQ(database->WeekOneMaxAvailableHumanLevel(), stage.LevelCount());
  EXPECT_EQ(database->MaxSupportedHumanLevel(), stage.LevelCount());
  EXPECT_EQ(database->loopingStartIndex, 0);
  // The end index is inclusive, hence the count minus one.
  EXPECT_EQ(database->loopingEndIndex, database->NumberOfAvailableLevels() - 1);
  EXPECT_EQ(database->gatesQuant, 0);
}

TEST_F(MainLevels, TheFirstIsAPointsTutorialOfPlainSnacks) {
  const auto level = stage.Asset(0);
  ASSERT_TRUE(level);
  EXPECT_EQ(level->goalType, GoalType::Points);
  EXPECT_FALSE(level->tutorialSteps.empty());
  EXPECT_EQ(Count(*level, [](const auto& cell) { return cell.Type() != PieceType::Normal; }), 0);
}

TEST_F(MainLevels, EachKeepsTheRulesOfTheMap) {
  // Gathers the goals over the whole map. The check in the loop admits six goals and the one after
  // it asks for six different ones, so together they prove that each goal is used at least once.
  std::set<GoalType> goals;
  for (int index = 0; index < stage.LevelCount(); ++index) {
    const std::string name = stage.LevelName(index);
    SCOPED_TRACE(name);
    const auto level = stage.Asset(index);
    ASSERT_TRUE(level);
    goals.insert(level->goalType);
    EXPECT_TRUE(std::set({GoalType::Points, GoalType::CollectDropPieces, GoalType::RemoveWaffles, GoalType::FreePieces,
                          GoalType::CollectPieces, GoalType::RemoveJumperMonsters})
                    .contains(level->goalType))
        << "a goal that the game does not play";

    // Stars and difficulty stand on the stub.
    const auto stars = stage.Level(index).StarThresholds();
    // Strict steps from above zero keep the three stars apart: 100, 200, 300 passes, while 100,
    // 100, 300 fails.
    EXPECT_GT(stars[0], 0);
    EXPECT_LT(stars[0], stars[1]);
    EXPECT_LT(stars[1], stars[2]);
    const LevelDifficulty difficulty =
        stage.Database()->levelDifficultyList.at(static_cast<size_t>(stage.Level(index).Index()));
    // The difficulty was looked up by the stub's own index, not by the loop's, and a list that is
    // too short throws there instead of reading past its end.
    EXPECT_NE(difficulty, LevelDifficulty::Unspecified);
    if (difficulty == LevelDifficulty::Hard) {
      EXPECT_GT(level->hardLevelParameters.limit, 0) << "a level that can be hard needs a hard move limit";
      // The hard limit may equal the normal one but not exceed it: with a limit of 20, a hard
      // limit of 18 or 20 passes and 22 fails.
      EXPECT_LE(level->hardLevelParameters.limit, level->limit);
    }

    // Fixed colours are those of the level itself, in play.
    for (int cell = 0; cell < puzzle::Level::kNumCells; ++cell) {
      const auto& info = level->cells[static_cast<size_t>(cell)];
      // An Unknown colour is one left open, so only pieces with a settled colour go on to the two
      // checks below.
      if (info.cellType == CellType::Disabled || !puzzle::HasColor(info.Type()) || info.Color() == PieceColor::Unknown)
        continue;
      EXPECT_TRUE(level->noRandomColorSeed) << CellName(cell) << ": a fixed colour needs noRandomColorSeed";
      EXPECT_NE(std::ranges::find(level->enabledColours, info.Color()), level->enabledColours.end())
          << CellName(cell) << ": a colour that is not in play";
    }

    // The goal can be reached with what the board holds.
    switch (level->goalType) {
      case GoalType::CollectPieces: {
        // Has to be an ASSERT, because the loop below indexes the amounts from 0 to 4.
        ASSERT_EQ(level->amountPerColor.size(), 5u);
        // Amounts of 10, 0, 5, 0 and 0 need a goal of 15.
        EXPECT_EQ(std::accumulate(level->amountPerColor.begin(), level->amountPerColor.end(), 0), level->goalAmount);
        for (size_t colour = 0; colour < 5; ++colour) {
          if (level->amountPerColor[colour] == 0) continue;
          // The position in the list is itself the colour's enum value, so the order of the
          // amounts matters.
          EXPECT_NE(std::ranges::find(level->enabledColours, static_cast<PieceColor>(colour)),
                    level->enabledColours.end())
              << "an amount for a colour that is not in play";
        }
        EXPECT_EQ(Count(*level, [](const auto& cell) { return cell.Type() == PieceType::DropPiece; }), 0)
            << "a collect level has no drop pieces";
        break;
      }
      case GoalType::RemoveWaffles:
        // Counts cells, not layers: a board with 12 waffle cells supports a goal of 12 at most,
        // however thick they are.
        EXPECT_LE(level->goalAmount, Count(*level, [](const auto& cell) { return cell.slimeAmount > 0; }))
            << "a waffle counts once, when its last layer goes";
        break;
      case GoalType::FreePieces:
        EXPECT_LE(level->goalAmount,
                  Count(*level, [](const auto& cell) { return cell.Type() == PieceType::FrozenPiece; }));
        break;
      case GoalType::RemoveJumperMonsters:
        EXPECT_LE(level->goalAmount,
                  Count(*level, [](const auto& cell) { return cell.Type() == PieceType::JumperMonster; }));
        break;
      // Points and drop piece goals end up here; their amount is not compared with the board, only
      // required to be positive.
      default: EXPECT_GT(level->goalAmount, 0);
    }

    // A tutorial's chain is drawn in one colour, so that the finger runs along all of it; a booster's tutorial comes
    // only once the booster is there.
    const int human = index + 1;
    for (const puzzle::TutorialStep& step : level->tutorialSteps) {
      using enum puzzle::TutorialDismissType;
      if (step.dismissType == UseBoosterBomb) {
        // The unlock table is indexed by the booster's enum value and holds human numbers: an
        // entry of 13 admits this step from asset index 12 onwards.
        EXPECT_GE(human, kBoosterUnlocksAtLevel[static_cast<int>(puzzle::StartBoosterType::RadiusDestroyer)]);
      }
      if (step.dismissType == UseBoosterExtraMoves) {
        EXPECT_GE(human, kBoosterUnlocksAtLevel[static_cast<int>(puzzle::StartBoosterType::ExtraMoves)]);
      }
      // A negative start index means that no finger is drawn, so there is no chain to check.
      if (step.dismissType != ConnectAll || step.fingerStartIndex < 0) continue;
      std::set<PieceColor> colours;
      for (const int cell : step.activeCells) {
        const auto& info = level->cells.at(static_cast<size_t>(cell));
        // Pieces without a colour add nothing to the set. A chain made only of them leaves it
        // empty and fails the size check.
        if (puzzle::HasColor(info.Type())) colours.insert(info.Color());
      }
      EXPECT_EQ(colours.size(), 1u) << "the tutorial's chain is not of one fixed colour";
      // Needed beside the size check, since a chain whose pieces are all Unknown also yields a set
      // of one.
      EXPECT_FALSE(colours.contains(PieceColor::Unknown)) << "the tutorial's chain has snacks of any colour";
    }
  }
  EXPECT_EQ(goals.size(), 6u) << "the six goals of the game";
}

// A quest is won at the first star of its gate's stub, while the quests' view announces the level file's goal: the two
// copies must agree, or the player is told one score and has to reach another.
TEST_F(MainLevels, EachGateQuestAsksForPointsUpToItsFirstStar) {
  const std::vector<progression::LevelProxy> quests = stage.GateQuests();
  EXPECT_EQ(quests.size(), 9u) << "three gates of three quests";
  for (const progression::LevelProxy& quest : quests) {
    SCOPED_TRACE(quest.LevelAssetName());
    // The proxy hands out a more general asset type; the cast gives null for anything but a puzzle
    // level, which the next line catches.
    const auto level = std::dynamic_pointer_cast<const puzzle::Level>(quest.LevelAsset());
    ASSERT_TRUE(level);
    EXPECT_EQ(level->goalType, GoalType::Points);
    const auto stars = quest.StarThresholds();
    EXPECT_EQ(level->goalAmount, stars[0]);
    EXPECT_GT(stars[0], 0);
    EXPECT_LT(stars[0], stars[1]);
    EXPECT_LT(stars[1], stars[2]);
  }
}

// A live range of hard levels plays each of its levels with the level's hard move limit, so every level that the
// shipped schedule can make hard needs one.
TEST_F(MainLevels, EveryLevelThatTheScheduleCanMakeHardHasAHardMoveLimit) {
  std::ifstream file(Resources::Folder() / "Service" / "Schedule.json");
  ASSERT_TRUE(file) << "the baked schedule";
  // Stream buffer iterators take every character, white space included, and the empty braces stand
  // for the end of the stream.
  const Hashtable schedule = ParseJson(std::string(std::istreambuf_iterator<char>(file), {})).AsMap();
  int ranges = 0;
  for (const auto& [name, entry] : schedule) {
    const Hashtable feature = entry.AsMap();
    if (feature["type"].AsString() != "hard-levels") continue;
    ++ranges;
    const Hashtable range = feature["meta"].AsMap()["LevelRange"].AsMap();
    // Both ends belong to the range, and the numbers are human: 20 to 25 reads the assets 19 to
    // 24.
    for (int human = range["FromHumanNumber"].AsInt(); human <= range["ToHumanNumber"].AsInt(); ++human) {
      const auto level = stage.Asset(human - 1);
      ASSERT_TRUE(level) << name << ": level " << human;
      EXPECT_GT(level->hardLevelParameters.limit, 0) << name << ": level " << human;
      EXPECT_LE(level->hardLevelParameters.limit, level->limit) << name << ": level " << human;
    }
  }
  // Without this the test would pass unnoticed if no entry had the expected type and the loop body
  // never ran.
  EXPECT_GT(ranges, 0) << "the schedule offers hard levels";
}

}  // namespace
}  // namespace tobrin::levelbot
