/*
 * Turns the names from the command line into indices, plays what they select with the bot and
 * prints a table of the results with a summary against target rates. The four Select functions
 * each read the same list of names and pick out their own kind, which three name tests tell apart,
 * so a name left out by one is handled by another. PrintTable then takes the indices from
 * TableOptions and sends each level or quest through PlayRow, which calls back into the stage for
 * each seed. A shared faultless flag gathers faults from all the rows and becomes the result.
 */
#include "levelbot/bot_table.h"

#include <algorithm>
#include <functional>
#include <numeric>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text.h"
#include "levelbot/main_map_stage.h"
#include "puzzle/level/level.h"

namespace tobrin::levelbot {
namespace {

// Zero for an empty list, which is what the "left" and "used" columns show for a level without a
// win. Starting the sum at 0.0 keeps the addition in double; an int 0 would make accumulate add in
// int.
double Mean(const std::vector<int>& values) {
  return values.empty() ? 0 : std::accumulate(values.begin(), values.end(), 0.0) / static_cast<double>(values.size());
}

// Falls back to the number of the goal when the enum's type information has no name for it.
std::string GoalName(GoalType goal) {
  const EnumValue* value = TypeOf<GoalType>().FindValue(static_cast<int64_t>(goal));
  return value ? std::string(value->name) : std::to_string(static_cast<int>(goal));
}

// These tests decide which Select function takes a name. SelectLevels skips whatever one of them
// accepts, so a new kind of name needs a test here and a skip there, or it would be parsed as a
// level number and throw.
bool IsQuestName(std::string_view name) { return name == "gates" || name.starts_with("gate_"); }
bool IsFeatureName(std::string_view name) {
  return name == "features" || name.starts_with("treasure_hunt") || name.starts_with("one_life_challenge");
}
bool IsDailyName(std::string_view name) { return name.starts_with("daily"); }

}  // namespace

std::vector<int> SelectLevels(const MainMapStage& stage, const std::vector<std::string>& names) {
  std::vector<int> levels;
  // Turns a number counted from 1 into an index counted from 0, so "7" gives 6. Text that is no
  // number, or one outside the map, throws.
  const auto human = [&](std::string_view text) {
    const std::optional<int> number = TryParseInt(Trim(text));
    if (!number || *number < 1 || *number > stage.LevelCount()) {
      throw ArgumentError(fmt::format("'{}' is no level from 1 to {}", text, stage.LevelCount()));
    }
    return *number - 1;
  };
  for (const std::string& name : names) {
    // Skipped names still count as names: with "gates" alone the list of levels stays empty, and
    // the default of every level further down does not apply.
    if (IsQuestName(name) || IsFeatureName(name) || IsDailyName(name)) continue;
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
      // Both ends belong to the range: "3-5" gives the indices 2, 3 and 4. A range that runs
      // backwards, such as "5-3", adds nothing. Levels named twice are added twice and get two
      // rows.
      for (int index = human(name.substr(0, dash)); index <= human(name.substr(dash + 1)); ++index) {
        levels.push_back(index);
      }
    } else {
      levels.push_back(human(name));
    }
  }
  if (std::ranges::all_of(names, IsDailyName) && !names.empty()) return levels;
  if (names.empty()) {
    levels.resize(static_cast<size_t>(stage.LevelCount()));
    std::iota(levels.begin(), levels.end(), 0);
  }
  return levels;
}

std::vector<int> SelectQuests(const MainMapStage& stage, const std::vector<std::string>& names) {
  const std::vector<progression::LevelProxy> quests = stage.GateQuests();
  std::vector<int> selected;
  // Overwrites what was selected before, so "gate_1_quest_2" followed by "gates" lists each quest
  // once. In the other order the single quest is appended and played a second time.
  const auto all = [&] {
    selected.resize(quests.size());
    std::iota(selected.begin(), selected.end(), 0);
  };
  if (names.empty()) all();
  for (const std::string& name : names) {
    if (name == "gates") {
      all();
    } else if (IsQuestName(name)) {
      const auto quest = std::ranges::find(quests, name, &progression::LevelProxy::LevelAssetName);
      if (quest == quests.end()) throw ArgumentError(fmt::format("The main map's gates have no quest named {}.", name));
      selected.push_back(static_cast<int>(quest - quests.begin()));
    }
  }
  return selected;
}

std::vector<int> SelectFeatureLevels(const MainMapStage& stage, const std::vector<std::string>& names) {
  const std::vector<progression::LevelProxy> levels = stage.FeatureLevels();
  std::vector<int> selected;
  for (const std::string& name : names) {
    if (!IsFeatureName(name)) continue;
    bool found = false;
    for (size_t index = 0; index < levels.size(); ++index) {
      const std::string level = MainMapStage::FeatureLevelName(levels[index]);
      // The slash after the name makes it match whole path parts only:
      // "treasure_hunt/easy_1/level_1" does not also take "treasure_hunt/easy_1/level_10", while
      // "treasure_hunt/easy_1" takes all the levels under it.
      if (name == "features" || level == name || level.starts_with(name + "/")) {
        selected.push_back(static_cast<int>(index));
        found = true;
      }
    }
    if (!found) throw ArgumentError(fmt::format("No live event's map has a level named {}.", name));
  }
  return selected;
}

std::vector<int> SelectDaily(const MainMapStage& stage, const std::vector<std::string>& names) {
  const std::vector<progression::LevelProxy> quests = stage.DailyQuests();
  std::vector<int> selected;
  for (const std::string& name : names) {
    // As with "gates", the full list replaces earlier picks. An empty list of names selects
    // nothing here, unlike in SelectQuests.
    if (name == "daily") {
      selected.resize(quests.size());
      std::iota(selected.begin(), selected.end(), 0);
    } else if (IsDailyName(name)) {
      const auto quest = std::ranges::find(quests, name, &progression::LevelProxy::LevelAssetName);
      if (quest == quests.end()) throw ArgumentError(fmt::format("There is no daily quest named {}.", name));
      selected.push_back(static_cast<int>(quest - quests.begin()));
    }
  }
  return selected;
}

namespace {

// How one level fared over all its plays.
struct Row {
  int wins = 0;
  double threeStarRate = 0;
  // The number of runs must be above zero; main lets the option take only positive numbers.
  double WinRate(int runs) const { return static_cast<double>(wins) / runs; }
};

// Plays one level or quest options.runs times and prints its line.
Row PlayRow(const std::string& name, const progression::LevelProxy& proxy, bool hardOnMap, const TableOptions& options,
            const std::function<BotGame(uint32_t seed)>& play, bool& faultless, std::ostream& out) {
  // Null when the asset is no puzzle::Level; the goal column then shows "?".
  const auto level = std::dynamic_pointer_cast<puzzle::Level>(proxy.LevelAsset());
  std::vector<int> left, used, scores;
  int threeStars = 0, best = 0, limit = 0;
  Row row;
  for (int run = 0; run < options.runs; ++run) {
    // Every row uses the same seeds, for example 1 to 10 with the default options. A seed printed
    // with a fault can be passed as --first-seed with a single run to play with it again.
    const uint32_t seed = options.firstSeed + static_cast<uint32_t>(run);
    const BotGame game = play(seed);
    // A fault does not end the row: the play still counts among the runs and its points enter the
    // mean score.
    if (!game.fault.empty()) {
      faultless = false;
      out << fmt::format("{}, seed {}: {}\n", name, seed, game.fault);
    }
    if (options.eachGame) {
      out << fmt::format("  {} seed {}: {} in {} moves, {} left, goal {}/{}, {} points, {} at the goal, {} stars\n",
                         name, seed, game.won ? "won" : "lost", game.movesUsed, game.movesLeft, game.goalProgress,
                         game.goalAmount, game.points, game.pointsAtGoal, game.stars);
    }
    scores.push_back(game.points);
    limit = game.limit;
    // Moves left, moves used, the best score and the three-star count come from wins only, while
    // the mean score covers lost plays too.
    if (!game.won) continue;
    ++row.wins;
    left.push_back(game.movesLeft);
    used.push_back(game.movesUsed);
    best = std::max(best, game.points);
    if (game.stars >= 3) ++threeStars;
  }
  const auto stars = proxy.StarThresholds();
  // A share of the wins, not of the runs: 4 wins in 10 plays, 2 of them with three stars, give
  // 0.5. Without a win it is 0, so callers must look at the wins before they judge it.
  row.threeStarRate = row.wins ? static_cast<double>(threeStars) / row.wins : 0;
  // The column widths match those of the header line in PrintTable, where wins and runs together
  // fill six places; change both together. The "h" only marks the level and has no effect on how
  // it was played.
  out << fmt::format("{:<14} {:<20} {:>5} {:>3}/{:<2} {:>6.1f} {:>6.1f} {:>6.0f}  {:<20} {:>6} {:>4.0f}%\n", name,
                     level ? GoalName(level->goalType) : "?", fmt::format("{}{}", hardOnMap ? "h" : "", limit),
                     row.wins, options.runs, Mean(left), Mean(used), Mean(scores),
                     fmt::format("{} {} {}", stars[0], stars[1], stars[2]), best, 100 * row.threeStarRate);
  return row;
}

}  // namespace

bool PrintTable(MainMapStage& stage, const TableOptions& options, std::ostream& out) {
  out << fmt::format("{} plays of each level, seeds from {}, no boosters{}{}\n\n", options.runs, options.firstSeed,
                     options.hard ? ", hard move limits" : "",
                     options.movesOverride ? fmt::format(", {} moves", *options.movesOverride) : "");
  out << fmt::format("{:<14} {:<20} {:>5} {:>6} {:>6} {:>6} {:>6}  {:<20} {:>6} {:>5}\n", "level", "goal", "moves",
                     "wins", "left", "used", "score", "stars at", "best", "3*");
  bool faultless = true;
  int easyMet = 0, easyCount = 0, leastMet = 0, starsMet = 0, played = 0;
  for (const int index : options.levels) {
    const progression::LevelProxy proxy = stage.Level(index);
    const auto level = std::dynamic_pointer_cast<puzzle::Level>(proxy.LevelAsset());
    // The hard limit is asked for only where the level has one, so the other levels keep their
    // normal limit under --hard.
    const bool hard = options.hard && level && level->hardLevelParameters.limit > 0;
    const Row row = PlayRow(
        stage.LevelName(index), proxy, stage.IsHard(index), options,
        [&](uint32_t seed) {
          // With a fixed number of moves the bonus phase is off, so the moves left over are not
          // turned into points and the score columns leave them out.
          return stage.Play(index, {.seed = seed,
                                    .hard = hard,
                                    .movesOverride = options.movesOverride,
                                    .bonusPhase = !options.movesOverride});
        },
        faultless, out);
    ++played;
    // Goes by the place on the map, not in the selection: for "5-15" the indices are 4 to 14, and
    // easyCount ends at 6.
    if (index < kEasyLevels) {
      ++easyCount;
      if (row.WinRate(options.runs) >= kEasyWinRate) ++easyMet;
    }
    if (row.WinRate(options.runs) >= kLeastWinRate) ++leastMet;
    // The check for a win keeps a level that was never won, whose rate is 0, from passing as one
    // that is sparing with stars.
    if (row.wins > 0 && row.threeStarRate <= kMostThreeStarRate) ++starsMet;
  }
  // A quest is won at its first star, so its stars are no target of their own.
  const std::vector<progression::LevelProxy> quests = stage.GateQuests();
  int questsMet = 0;
  for (const int index : options.quests) {
    // The index was taken from the list of an earlier GateQuests call, so the stage has to return
    // the quests in the same order each time. An index past the end throws.
    const progression::LevelProxy& quest = quests.at(static_cast<size_t>(index));
    const Row row = PlayRow(
        quest.LevelAssetName(), quest, false, options,
        [&](uint32_t seed) {
          return stage.PlayQuest(
              quest, {.seed = seed, .movesOverride = options.movesOverride, .bonusPhase = !options.movesOverride});
        },
        faultless, out);
    if (row.WinRate(options.runs) >= kLeastWinRate) ++questsMet;
  }
  const std::vector<progression::LevelProxy> featureLevels = stage.FeatureLevels();
  for (const int index : options.featureLevels) {
    const progression::LevelProxy& level = featureLevels.at(static_cast<size_t>(index));
    // The returned row is dropped because these levels have no target in the summary, but their
    // faults still reach the shared flag.
    PlayRow(
        MainMapStage::FeatureLevelName(level), level, false, options,
        [&](uint32_t seed) {
          return stage.PlayFeatureLevel(
              level, {.seed = seed, .movesOverride = options.movesOverride, .bonusPhase = !options.movesOverride});
        },
        faultless, out);
  }
  const std::vector<progression::LevelProxy> daily = stage.DailyQuests();
  int dailyMet = 0;
  for (const int index : options.daily) {
    const progression::LevelProxy& quest = daily.at(static_cast<size_t>(index));
    const Row row = PlayRow(
        quest.LevelAssetName(), quest, false, options,
        [&](uint32_t seed) {
          return stage.PlayDaily(
              quest, {.seed = seed, .movesOverride = options.movesOverride, .bonusPhase = !options.movesOverride});
        },
        faultless, out);
    // Measured against the daily rate of 0.6 rather than the general 0.2: 6 wins in 10 plays are
    // enough, 5 are not.
    if (row.WinRate(options.runs) >= kDailyWinRate) ++dailyMet;
  }
  out << "\nh: the map makes the level hard, and it plays its hard move limit.\n";
  out << fmt::format("won at least {:.0f}% of the plays: {} of the first {} levels\n", 100 * kEasyWinRate, easyMet,
                     easyCount);
  out << fmt::format("won at least {:.0f}% of the plays: {} of {} levels\n", 100 * kLeastWinRate, leastMet, played);
  out << fmt::format("three stars in at most {:.0f}% of the wins: {} of {} levels\n", 100 * kMostThreeStarRate,
                     starsMet, played);
  if (!options.quests.empty()) {
    out << fmt::format("won at least {:.0f}% of the plays: {} of {} gate quests\n", 100 * kLeastWinRate, questsMet,
                       options.quests.size());
  }
  if (!options.daily.empty()) {
    out << fmt::format("won at least {:.0f}% of the plays: {} of {} daily quests\n", 100 * kDailyWinRate, dailyMet,
                       options.daily.size());
  }
  // Missed targets do not affect this; main exits with 0 as long as no play reported a fault.
  return faultless;
}

}  // namespace tobrin::levelbot
