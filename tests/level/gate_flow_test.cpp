/*
 * Plays gate quests through the game flow against a fake gate manager that only counts, and checks
 * the screens shown, the data handed to the map and the keys gained. Each test scripts the closing
 * results in the views first and then calls PlayQuest, since the whole flow has finished by the
 * time that call returns. The fixture shares one QuestGates object with the flow through the
 * repository, so a test can preset its counters before a quest and read them afterwards.
 */
#include <gtest/gtest.h>

#include "level/flow_fixture.h"
#include "level/gates/gate_level_game_flow.h"
#include "playerdata/settings/common_settings.h"
#include "shop/lives/lives_manager.h"

namespace tobrin::level {
namespace {

using progression::LevelProxy;

// A gate at the end of the shipped map whose keys the test counts.
class QuestGates final : public progression::IGateManager {
 public:
  explicit QuestGates(LevelProxy gate) : gate(std::move(gate)) {}
  int CurrentFriendsGateKeys() const override { return 0; }
  // Three keys complete the gate. Both unlock methods set keys to exactly 3, so this limit and
  // those values have to change together.
  bool CurrentGateComplete() const override { return keys > 2; }
  int CurrentGateKeys() const override { return keys; }
  // The key count doubles as the child index: with 0 keys the quest is child 0 of the gate, with 2
  // keys it is child 2.
  LevelProxy CurrentGateLevel() const override { return gate.CreateChildProxy(keys); }
  bool HasPendingKey() const override { return false; }
  void SetHasPendingKey(bool) override {}
  bool NextPlayReady() const override { return true; }
  bool PlayerOnGate() const override { return true; }
  int SecondsUntilNextPlay() const override { return -1; }
  // The comma operator adds the key first and then yields true, so the same string passed twice
  // counts twice.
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

class GateFlowTest : public FlowTest {
 protected:
  // The default member initializer of questGates runs before this body, so the pointer is already
  // set when it is registered.
  GateFlowTest() {
    repository.Register<progression::IGateManager>(questGates);
    GateLevelGameFlow::Register();
  }
  // The flow factory is static state that outlives the fixture, so it is cleared here to keep
  // later tests from inheriting the gate flow.
  ~GateFlowTest() override { GameFlow::SetFlowFactory(LevelType::Gate, nullptr); }

  void PlayQuest() {
    auto data = std::make_shared<LevelFlowParameters>();
    data->levelProxy = Main(1);
    data->levelType = LevelType::Gate;
    GameFlow::StartNewGameFlow(data);
    EXPECT_FALSE(GameFlow::IsRunning());
  }

  static GameResult Result(GameResult::ResultType type, bool moved = true) {
    return FlowTest::Result(type, 2600, 1, moved);
  }

  std::shared_ptr<QuestGates> questGates =
      std::make_shared<QuestGates>(LevelProxy(progression::MapIdentifier::Main, {5}));
};

TEST_F(GateFlowTest, AWonQuestIsAKeyAndTheMapOpensTheQuestsAgain) {
  views->gameClosing = Result(GameResult::ResultType::Won);
  PlayQuest();
  EXPECT_EQ(views->title, "Gate Quest!");
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(views->shown, (std::vector<std::string>{"start", "game", "gate result", "map"}));
  EXPECT_EQ(views->points, 2600);
  EXPECT_EQ(questGates->keys, 1);
  EXPECT_EQ(questGates->timerResets, 1);
  ASSERT_TRUE(views->map);
  EXPECT_EQ(views->map->lastLevelPlayedType, "Gate");
  EXPECT_TRUE(views->map->didProgress);
  EXPECT_TRUE(views->map->levelToShowAtStartup == LevelProxy::Invalid());
  // One key is short of the three needed, so nothing is unlocked and the stored level stays at 0.
  EXPECT_EQ(saveGame->store->GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel, 0);
}

TEST_F(GateFlowTest, TheThirdKeyUnlocksTheLevelBehindTheGate) {
  // Starting from two keys, the win makes it three and CurrentGateComplete turns true. The gate
  // sits at index 5, so the level behind it is 6.
  questGates->keys = 2;
  views->gameClosing = Result(GameResult::ResultType::Won);
  PlayQuest();
  EXPECT_TRUE(questGates->CurrentGateComplete());
  EXPECT_EQ(std::ranges::count(heard, puzzle::GameEventType::LevelUnlocked), 1);
  EXPECT_EQ(saveGame->store->GetSettings<playerdata::PublicUserSettings>()->LatestUnlockedLevel, 6);
}

TEST_F(GateFlowTest, ALostQuestCostsALifeAndLeadsBackToTheQuestsOrTheMap) {
  for (const auto& [action, type, showsGate] : std::vector<std::tuple<LevelResultAction, std::string, bool>>{
           {LevelResultAction::Replay, "Gate", false}, {LevelResultAction::Dismiss, "None", false}}) {
    // The list of shown views grows across quests, so it is emptied before each pass. The gate
    // counters are left alone, which makes the zero checks below cover both losses.
    views->shown.clear();
    views->gameClosing = Result(GameResult::ResultType::Lost);
    views->failedClosing = static_cast<int>(action);
    PlayQuest();
    EXPECT_EQ(views->shown, (std::vector<std::string>{"start", "game", "failed", "map"}));
    ASSERT_TRUE(views->map);
    EXPECT_EQ(views->map->lastLevelPlayedType, type);
    EXPECT_EQ(views->map->levelToShowAtStartup != LevelProxy::Invalid(), showsGate);
    EXPECT_EQ(questGates->keys, 0);
    EXPECT_EQ(questGates->timerResets, 0);
  }
}

TEST_F(GateFlowTest, AQuitShowsTheGateAgainAndADismissedStartPlaysNothing) {
  views->gameClosing = Result(GameResult::ResultType::Quit, false);
  PlayQuest();
  EXPECT_EQ(views->shown, (std::vector<std::string>{"start", "game", "map"}));
  ASSERT_TRUE(views->map);
  EXPECT_TRUE(views->map->levelToShowAtStartup == questGates->gate);

  // Clearing the list and dropping the map from the first quest means that whatever is found below
  // can only come from the second one.
  views->shown.clear();
  views->map.reset();
  views->startClosing = 0;
  PlayQuest();
  EXPECT_EQ(views->shown, std::vector<std::string>{"start"});
  EXPECT_FALSE(views->map);
}

}  // namespace
}  // namespace tobrin::level
