// Plays every main level many times with the level bot and prints, per level, how often it wins, how many moves it
// has left and what it scores against the star thresholds: what the move limits and the stars are set from.
#include <algorithm>
#include <iostream>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "levelbot/bot_table.h"
#include "levelbot/main_map_stage.h"

using namespace tobrin;

int main(int argc, char** argv) try {
  CLI::App app("Plays the main levels with the level bot, without boosters, and prints how it fares.");
  levelbot::TableOptions options;
  std::vector<std::string> levels;
  app.add_option("--runs", options.runs, "plays of each level, each with a seed of its own")
      ->check(CLI::PositiveNumber);
  app.add_option("--first-seed", options.firstSeed, "the seed of the first play");
  app.add_option("--moves", options.movesOverride, "plays with so many moves instead of the level's own");
  app.add_flag("--hard", options.hard,
               "plays every level that has a hard move limit with it, as a live feature makes levels hard");
  app.add_flag("--games", options.eachGame, "prints every play too");
  app.add_option("levels", levels,
                 "level names (level_007), human numbers (7), ranges (1-10), gate quests (gate_1_quest_2), "
                 "\"gates\", the live events' maps (\"features\", \"treasure_hunt\", treasure_hunt/easy_1/level_3), "
                 "daily quests (daily_07) or \"daily\"; all but the events' and the daily ones when none");
  CLI11_PARSE(app, argc, argv);

  levelbot::MainMapStage stage;
  options.levels = levelbot::SelectLevels(stage, levels);
  options.quests = levelbot::SelectQuests(stage, levels);
  options.featureLevels = levelbot::SelectFeatureLevels(stage, levels);
  options.daily = levelbot::SelectDaily(stage, levels);
  return levelbot::PrintTable(stage, options, std::cout) ? 0 : 1;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return 2;
}
