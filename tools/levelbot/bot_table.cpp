#include "levelbot/bot_table.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"
#include "levelbot/main_map_stage.h"
#include "puzzle/level/level.h"

namespace tobrin::levelbot {
namespace {

double Mean(const std::vector<int>& values) {
  return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

std::string GoalName(GoalType goal) {
  const EnumValue* value = TypeOf<GoalType>().FindValue(static_cast<int64_t>(goal));
  return value ? std::string(value->name) : std::to_string(static_cast<int>(goal));
}

}  // namespace

std::vector<int> SelectLevels(const MainMapStage& stage, const std::vector<std::string>& names) {
  std::vector<int> levels;
  const auto human = [&](std::string_view text) {
    const std::optional<int> number = TryParseInt(Trim(text));
    if (!number || *number < 1 || *number > stage.LevelCount()) {
      throw ArgumentError(fmt::format("'{}' is no level from 1 to {}", text, stage.LevelCount()));
    }
    return *number - 1;
  };
  for (const std::string& name : names) {
    if (name.starts_with("level_")) {
      bool found = false;
      for (int index = 0; index < stage.LevelCount() && !found; ++index) {
        if (stage.LevelName(index) == name) {
          levels.push_back(index);
          found = true;
        }
      }
      if (!found) throw ArgumentError(fmt::format("The main map has no level named {}.", name));
    } else if (const size_t dash = name.find('-'); dash != std::string::npos) {
      for (int index = human(name.substr(0, dash)); index <= human(name.substr(dash + 1)); ++index) {
        levels.push_back(index);
      }
    } else {
      levels.push_back(human(name));
    }
  }
  if (names.empty()) {
    levels.resize(static_cast<size_t>(stage.LevelCount()));
    std::iota(levels.begin(), levels.end(), 0);
  }
  return levels;
}

bool PrintTable(MainMapStage& stage, const TableOptions& options, std::ostream& out) {
  out << fmt::format("{} plays of each level, seeds from {}, no boosters{}{}\n\n", options.runs, options.firstSeed,
                     options.hard ? ", hard move limits" : "",
                     options.movesOverride ? fmt::format(", {} moves", *options.movesOverride) : "");
  out << fmt::format("{:<10} {:<20} {:>5} {:>6} {:>6} {:>6} {:>6}  {:<20} {:>5} {:>5}\n", "level", "goal", "moves",
                     "wins", "left", "used", "score", "stars at", "best", "3*");
  bool faultless = true;
  int easyMet = 0, easyCount = 0, leastMet = 0, starsMet = 0, played = 0;
  for (const int index : options.levels) {
    const progression::LevelProxy proxy = stage.Level(index);
    const auto level = std::dynamic_pointer_cast<puzzle::Level>(proxy.LevelAsset());
    const bool hard = options.hard && level && level->hardLevelParameters.limit > 0;
    std::vector<int> left, used, scores;
    int wins = 0, threeStars = 0, best = 0, limit = 0;
    for (int run = 0; run < options.runs; ++run) {
      const uint32_t seed = options.firstSeed + static_cast<uint32_t>(run);
      const BotGame game = stage.Play(
          index,
          {.seed = seed, .hard = hard, .movesOverride = options.movesOverride, .bonusPhase = !options.movesOverride});
      if (!game.fault.empty()) {
        faultless = false;
        out << fmt::format("{}, seed {}: {}\n", stage.LevelName(index), seed, game.fault);
      }
      if (options.eachGame) {
        out << fmt::format("  {} seed {}: {} in {} moves, {} left, goal {}/{}, {} points, {} at the goal, {} stars\n",
                           stage.LevelName(index), seed, game.won ? "won" : "lost", game.movesUsed, game.movesLeft,
                           game.goalProgress, game.goalAmount, game.points, game.pointsAtGoal, game.stars);
      }
      scores.push_back(game.points);
      limit = game.limit;
      if (!game.won) continue;
      ++wins;
      left.push_back(game.movesLeft);
      used.push_back(game.movesUsed);
      best = std::max(best, game.points);
      if (game.stars >= 3) ++threeStars;
    }
    const auto stars = proxy.StarThresholds();
    const double winRate = static_cast<double>(wins) / options.runs;
    const double threeStarRate = wins ? static_cast<double>(threeStars) / wins : 0;
    ++played;
    if (index < kEasyLevels) {
      ++easyCount;
      if (winRate >= kEasyWinRate) ++easyMet;
    }
    if (winRate >= kLeastWinRate) ++leastMet;
    if (wins > 0 && threeStarRate <= kMostThreeStarRate) ++starsMet;
    out << fmt::format("{:<10} {:<20} {:>5} {:>3}/{:<2} {:>6.1f} {:>6.1f} {:>6.0f}  {:<20} {:>5} {:>4.0f}%\n",
                       stage.LevelName(index), level ? GoalName(level->goalType) : "?",
                       fmt::format("{}{}", stage.IsHard(index) ? "h" : "", limit), wins, options.runs, Mean(left),
                       Mean(used), Mean(scores), fmt::format("{} {} {}", stars[0], stars[1], stars[2]), best,
                       100 * threeStarRate);
  }
  out << "\nh: the map makes the level hard, and it plays its hard move limit.\n";
  out << fmt::format("won at least {:.0f}% of the plays: {} of the first {} levels\n", 100 * kEasyWinRate, easyMet,
                     easyCount);
  out << fmt::format("won at least {:.0f}% of the plays: {} of {} levels\n", 100 * kLeastWinRate, leastMet, played);
  out << fmt::format("three stars in at most {:.0f}% of the wins: {} of {} levels\n", 100 * kMostThreeStarRate,
                     starsMet, played);
  return faultless;
}

}  // namespace tobrin::levelbot
