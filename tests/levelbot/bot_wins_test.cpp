#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "levelbot/main_map_stage.h"

namespace tobrin::levelbot {
namespace {

// The bot plays each level with these seeds in turn until it wins one: a level that it can win at least that often.
constexpr uint32_t kSeeds = 10;

// The level files of a folder, as baked, without the game's types: the tests are named before any of them runs.
std::vector<std::string> LevelNames(const std::string& folderName) {
  std::vector<std::string> names;
  const std::filesystem::path folder = Resources::Folder() / "Levels" / folderName;
  if (!std::filesystem::is_directory(folder)) return names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.path().extension() == ".level") names.push_back(entry.path().stem().string());
  }
  std::ranges::sort(names);
  return names;
}

// Plays with the seeds in turn until a win; the failure names the level and how each play ended.
void ExpectAWin(const std::string& name, const std::function<BotGame(uint32_t)>& play) {
  std::vector<std::string> losses;
  for (uint32_t seed = 1; seed <= kSeeds; ++seed) {
    const BotGame game = play(seed);
    ASSERT_EQ(game.fault, "") << name << ", seed " << seed;
    if (game.won) {
      EXPECT_GE(game.stars, 1) << name << ": a won level earns a star";
      return;
    }
    losses.push_back(fmt::format("seed {}: {} points, {} moves", seed, game.points, game.movesUsed));
  }
  ADD_FAILURE() << "The bot wins " << name << " with none of " << kSeeds << " seeds ("
                << fmt::format("{}", fmt::join(losses, "; ")) << ")";
}

class BotWins : public testing::TestWithParam<std::string> {};

TEST_P(BotWins, EveryMainLevel) {
  MainMapStage stage;
  int index = -1;
  for (int i = 0; i < stage.LevelCount(); ++i) {
    if (stage.LevelName(i) == GetParam()) index = i;
  }
  ASSERT_GE(index, 0) << GetParam() << " is no level of the main map";
  ExpectAWin(GetParam(), [&](uint32_t seed) { return stage.Play(index, {.seed = seed, .bonusPhase = false}); });
}

INSTANTIATE_TEST_SUITE_P(Main, BotWins, testing::ValuesIn(LevelNames("main")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

class BotWinsQuest : public testing::TestWithParam<std::string> {};

TEST_P(BotWinsQuest, EveryGateQuest) {
  MainMapStage stage;
  const std::vector<progression::LevelProxy> quests = stage.GateQuests();
  const auto quest = std::ranges::find(quests, GetParam(), &progression::LevelProxy::LevelAssetName);
  ASSERT_NE(quest, quests.end()) << GetParam() << " is no quest of the main map's gates, which have " << quests.size()
                                 << (quests.empty() ? "" : ", the first " + quests[0].LevelAssetName());
  ExpectAWin(GetParam(), [&](uint32_t seed) { return stage.PlayQuest(*quest, {.seed = seed, .bonusPhase = false}); });
}

INSTANTIATE_TEST_SUITE_P(Gates, BotWinsQuest, testing::ValuesIn(LevelNames("gates")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

// The levels of the live events' own maps, as "treasure_hunt/easy_1/level_3".
std::vector<std::string> FeatureLevelNames() {
  std::vector<std::string> names;
  for (const std::string map : {"treasure_hunt", "one_life_challenge"}) {
    const std::filesystem::path folder = Resources::Folder() / "Levels" / map;
    if (!std::filesystem::is_directory(folder)) continue;
    for (const auto& group : std::filesystem::directory_iterator(folder)) {
      if (!group.is_directory()) continue;
      for (const std::string& level : LevelNames(map + "/" + group.path().filename().string())) {
        names.push_back(map + "/" + group.path().filename().string() + "/" + level);
      }
    }
  }
  std::ranges::sort(names);
  return names;
}

// A feature level's share of wins over this many plays, against its map's target: the treasure hunt's tiers are won
// about 85%, 75% and 65% of the time, the challenge's levels 88%, so that five in a row come off about half the time.
constexpr uint32_t kFeaturePlays = 20;

struct WinRange {
  double least, most;
};

WinRange TargetOf(const std::string& name) {
  // Twenty plays tell a rate to within about fifteen points.
  if (name.starts_with("one_life_challenge/")) return {.least = .73, .most = 1};
  if (name.find("/easy_") != std::string::npos) return {.least = .7, .most = 1};
  if (name.find("/steady_") != std::string::npos) return {.least = .6, .most = .95};
  return {.least = .5, .most = .9};
}

class BotWinsFeatureLevel : public testing::TestWithParam<std::string> {};

TEST_P(BotWinsFeatureLevel, AsOftenAsItsMapAsks) {
  MainMapStage stage;
  const std::vector<progression::LevelProxy> levels = stage.FeatureLevels();
  const auto level = std::ranges::find(levels, GetParam(), &MainMapStage::FeatureLevelName);
  ASSERT_NE(level, levels.end()) << GetParam() << " is no level of a live event's map";
  int wins = 0;
  for (uint32_t seed = 1; seed <= kFeaturePlays; ++seed) {
    const BotGame game = stage.PlayFeatureLevel(*level, {.seed = seed, .bonusPhase = false});
    ASSERT_EQ(game.fault, "") << GetParam() << ", seed " << seed;
    if (game.won) ++wins;
  }
  const double rate = static_cast<double>(wins) / kFeaturePlays;
  const WinRange target = TargetOf(GetParam());
  EXPECT_GE(rate, target.least) << GetParam() << " is won " << wins << " times in " << kFeaturePlays;
  EXPECT_LE(rate, target.most) << GetParam() << " is won " << wins << " times in " << kFeaturePlays;
}

INSTANTIATE_TEST_SUITE_P(Features, BotWinsFeatureLevel, testing::ValuesIn(FeatureLevelNames()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::ranges::replace(name, '/', '_');
                           return name;
                         });
class BotWinsDaily : public testing::TestWithParam<std::string> {};

TEST_P(BotWinsDaily, EveryDailyQuest) {
  MainMapStage stage;
  const std::vector<progression::LevelProxy> quests = stage.DailyQuests();
  const auto quest = std::ranges::find(quests, GetParam(), &progression::LevelProxy::LevelAssetName);
  ASSERT_NE(quest, quests.end()) << GetParam() << " is no daily quest";
  ExpectAWin(GetParam(), [&](uint32_t seed) { return stage.PlayDaily(*quest, {.seed = seed, .bonusPhase = false}); });
}

INSTANTIATE_TEST_SUITE_P(Daily, BotWinsDaily, testing::ValuesIn(LevelNames("daily")),
                         [](const testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace tobrin::levelbot
