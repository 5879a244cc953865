#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace tobrin::levelbot {

class MainMapStage;

// What the table asks of the levels: the first ten won 9 times in 10, every level at least 1 time in 5, and three
// stars only for a good game, in no more than this share of the wins.
constexpr int kEasyLevels = 10;
constexpr double kEasyWinRate = 0.9;
constexpr double kLeastWinRate = 0.2;
constexpr double kMostThreeStarRate = 0.4;
// A daily quest, played once a day with no tutorial, is won at least 6 times in 10.
constexpr double kDailyWinRate = 0.6;

struct TableOptions {
  int runs = 10;
  uint32_t firstSeed = 1;
  std::optional<int> movesOverride;
  bool hard = false;
  bool eachGame = false;
  std::vector<int> levels;         // indices on the map
  std::vector<int> quests;         // indices into the gate quests, in the order in which they are played
  std::vector<int> featureLevels;  // indices into the stage's feature levels
  std::vector<int> daily;          // indices into the daily quests
};

// "features" for every level of the live events' maps, "treasure_hunt" or "one_life_challenge" for one map's, and a
// feature level's name ("treasure_hunt/easy_1/level_3"); none when no name asks for them.
std::vector<int> SelectFeatureLevels(const MainMapStage& stage, const std::vector<std::string>& names);

// Level names ("level_007"), human numbers ("7") and ranges of them ("1-10"); every level when there are none. Names
// of gate quests are left to SelectQuests.
std::vector<int> SelectLevels(const MainMapStage& stage, const std::vector<std::string>& names);
// Quest names ("gate_2_quest_1") and "gates" for all of them; every quest when there are no names at all.
std::vector<int> SelectQuests(const MainMapStage& stage, const std::vector<std::string>& names);
// Daily quest names ("daily_07") and "daily" for all of them; none unless named.
std::vector<int> SelectDaily(const MainMapStage& stage, const std::vector<std::string>& names);

// A row for each level and a summary of the targets. False when a play stopped with a fault.
bool PrintTable(MainMapStage& stage, const TableOptions& options, std::ostream& out);

}  // namespace tobrin::levelbot
