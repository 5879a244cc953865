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
