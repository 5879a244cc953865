#include <gtest/gtest.h>

#include "level/gates/gate_level_game_flow.h"
#include "level_fixture.h"
#include "playerdata/settings/common_settings.h"
#include "shop/lives/lives_manager.h"
#include "views/localization/localization_system.h"

namespace tobrin::level {
namespace {

using progression::LevelProxy;

// The screens of a quest, closing as the test says.
class QuestViews final : public IGameFlowViews {
 public:
  Routine ShowLevelStartView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override {
    shown.push_back("start");
    title = data->titleText;
    closing.Set(startClosing);
    co_return;
  }
  Routine PlayLevel(std::shared_ptr<LevelFlowParameters>, EnumeratorResult<Any> closing) override {
    shown.push_back("game");
    closing.Set(gameClosing);
    co_return;
  }
  Routine ShowLevelResultView(std::shared_ptr<LevelFlowParameters>, EnumeratorResult<Any> closing) override {
    shown.push_back("result");
    closing.Set(0);
    co_return;
  }
  Routine ShowLevelFailedView(std::shared_ptr<LevelFlowParameters>, EnumeratorResult<Any> closing) override {
    shown.push_back("failed");
    closing.Set(failedClosing);
    co_return;
  }
  Routine ShowGateResultView(std::shared_ptr<LevelFlowParameters> data, EnumeratorResult<Any> closing) override {
    shown.push_back("gate result");
    points = data->points;
    closing.Set(0);
    co_return;
  }
  void TransitionToMap(std::optional<map::MapViewInitData> initData) override {
    shown.push_back("map");
    map = initData;
  }

  Any startClosing = 1;
  Any gameClosing;
  Any failedClosing = 0;
  std::vector<std::string> shown;
  std::string title;
  int points = -1;
  std::optional<map::MapViewInitData> map;
};

// A gate at the end of the shipped map whose keys the test counts.
class QuestGates final : public progression::IGateManager {
 public:
  explicit QuestGates(LevelProxy gate) : gate(std::move(gate)) {}
  int CurrentFriendsGateKeys() const override { return 0; }
  bool CurrentGateComplete() const override { return keys > 2; }
  int CurrentGateKeys() const override { return keys; }
  LevelProxy CurrentGateLevel() const override { return gate.CreateChildProxy(keys); }
  bool HasPendingKey() const override { return false; }
  void SetHasPendingKey(bool) override {}
  bool NextPlayReady() const override { return true; }
  bool PlayerOnGate() const override { return true; }
  int SecondsUntilNextPlay() const override { return -1; }
  bool AddKey(const std::string&) override { return ++keys, true; }
  void Developer_SetTimerNow() override {}
  LevelProxy GetCurrentGate() const override { return gate; }
  int GetCurrentGateIndex() const override { return 0; }
  std::string GetFormattedTimeUntilNextPlay() const override { return "00:00:00"; }
  bool IsUserAlreadyAGateKeyGiver(const std::string&) const override { return false; }
  void ResetGateState() override {}
  void ResetTimer() override { ++timerResets; }
  void UnlockGate() override { keys = 3; }
  void UnlockGateWithoutNotification() override { keys = 3; }
  void UpdateGate() override {}

  LevelProxy gate;
  int keys = 0;
  int timerResets = 0;
};

class GateFlowTest : public PlayTest {
 protected:
  GateFlowTest() {
    views::LocalizationSystemBuilder::Build({});
    repository.Register(session);
    repository.Register(saveGame->store);
    repository.Register<progression::IGateManager>(questGates);
    GameFlow::SetViews(questViews);
  }
  ~GateFlowTest() override { GameFlow::SetViews(nullptr); }

  void PlayQuest() {
    auto data = std::make_shared<LevelFlowParameters>();
    data->levelProxy = Main(1);
    data->levelType = LevelType::Gate;
    GameFlow::StartNewGameFlow(data);
    EXPECT_FALSE(GameFlow::IsRunning());
  }

  static GameResult Result(GameResult::ResultType type, bool moved = true) {
    return {.GameResultType = type, .points = 2600, .stars = 1, .anyMoveMade = moved};
  }

  std::shared_ptr<QuestGates> questGates =
      std::make_shared<QuestGates>(LevelProxy(progression::MapIdentifier::Main, {5}));
  std::shared_ptr<QuestViews> questViews = std::make_shared<QuestViews>();
};

TEST_F(GateFlowTest, AWonQuestIsAKeyAndTheMapOpensTheQuestsAgain) {
  questViews->gameClosing = Result(GameResult::ResultType::Won);
  PlayQuest();
  EXPECT_EQ(questViews->title, "Gate Quest!");
  EXPECT_EQ(questViews->shown, (std::vector<std::string>{"start", "game", "gate result", "map"}));
  EXPECT_EQ(questViews->points, 2600);
  EXPECT_EQ(questGates->keys, 1);
  EXPECT_EQ(questGates->timerResets, 1);
  ASSERT_TRUE(questViews->map);
  EXPECT_EQ(questViews->map->lastLevelPlayedType, "Gate");
  EXPECT_TRUE(questViews->map->didProgress);
  EXPECT_TRUE(questViews->map->levelToShowAtStartup == LevelProxy::Invalid());
  EXPECT_EQ(saveGame->store->GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel, 0);
}

TEST_F(GateFlowTest, TheThirdKeyUnlocksTheLevelBehindTheGate) {
  questGates->keys = 2;
  questViews->gameClosing = Result(GameResult::ResultType::Won);
  PlayQuest();
  EXPECT_TRUE(questGates->CurrentGateComplete());
  EXPECT_EQ(std::ranges::count(heard, puzzle::GameEventType::LevelUnlocked), 1);
  EXPECT_EQ(saveGame->store->GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel, 6);
}

TEST_F(GateFlowTest, ALostQuestCostsALifeAndLeadsBackToTheQuestsOrTheMap) {
  for (const auto& [action, type, showsGate] : std::vector<std::tuple<LevelResultAction, std::string, bool>>{
           {LevelResultAction::Replay, "Gate", false}, {LevelResultAction::Dismiss, "None", false}}) {
    questViews->shown.clear();
    questViews->gameClosing = Result(GameResult::ResultType::Lost);
    questViews->failedClosing = static_cast<int>(action);
    PlayQuest();
    EXPECT_EQ(questViews->shown, (std::vector<std::string>{"start", "game", "failed", "map"}));
    ASSERT_TRUE(questViews->map);
    EXPECT_EQ(questViews->map->lastLevelPlayedType, type);
    EXPECT_EQ(questViews->map->levelToShowAtStartup != LevelProxy::Invalid(), showsGate);
    EXPECT_EQ(questGates->keys, 0);
    EXPECT_EQ(questGates->timerResets, 0);
  }
}

TEST_F(GateFlowTest, AQuitShowsTheGateAgainAndADismissedStartPlaysNothing) {
  questViews->gameClosing = Result(GameResult::ResultType::Quit, false);
  PlayQuest();
  EXPECT_EQ(questViews->shown, (std::vector<std::string>{"start", "game", "map"}));
  ASSERT_TRUE(questViews->map);
  EXPECT_TRUE(questViews->map->levelToShowAtStartup == questGates->gate);

  questViews->shown.clear();
  questViews->map.reset();
  questViews->startClosing = 0;
  PlayQuest();
  EXPECT_EQ(questViews->shown, std::vector<std::string>{"start"});
  EXPECT_FALSE(questViews->map);
}

}  // namespace
}  // namespace tobrin::level
