/*
 * Drives GateManager over a small map where three keys open a gate. MakeGates wins the first
 * levels, saves the progression and builds the manager on a fake data provider, whose state and
 * config the tests then change directly. The two gate events append the gate's index to vectors,
 * so a test can tell how often they fired. The last tests merge two gate records and walk through
 * the shipped gates.
 */
#include "progression/gates/gate_manager.h"

#include <gtest/gtest.h>

#include "progression_fixture.h"
#include "puzzle/level/level.h"

namespace tobrin::progression {
namespace {

// The farthest unlocked entry, as the main progression tells it.
struct ProgressionPlayerState final : IPlayerState {
  int FarthestUnlockedLevelIndex() const override {
    return farthest.value_or(MainProgressionManager::Instance().GetFarthestUnlockedLevelIndex());
  }
  // While empty, the main progression decides. A value lets a test put the player at an index that
  // winning levels would not give; the human number below does not follow it.
  std::optional<int> farthest;
  int FarthestUnlockedLevelHumanNumber() const override {
    return MainProgressionManager::Instance().GetFarthestUnlockedLevelHumanNumber();
  }
  bool IsPayingUser() const override { return false; }
  bool IsVIP() const override { return false; }
  int Lives() const override { return 5; }
};

// Hands out the same state and config objects on each call, so the manager meets whatever a test
// has written into them.
class FakeGateData final : public GateManager::IGateDataProvider {
 public:
  explicit FakeGateData(std::shared_ptr<ILevelDatabaseCollection> collection) : collection(std::move(collection)) {}
  std::shared_ptr<LevelDatabase> GetMainLevelDatabase() const override {
    return collection->GetLevelDatabase(MapIdentifier::Main);
  }
  std::shared_ptr<GateManager::PersistableState> GetPersistableState() const override { return state; }
  std::shared_ptr<const GateConfig> GetConfig() const override { return config; }
  void SaveUsersettings() override { ++saves; }

  std::shared_ptr<ILevelDatabaseCollection> collection;
  std::shared_ptr<GateManager::PersistableState> state = std::make_shared<GateManager::PersistableState>();
  std::shared_ptr<GateConfig> config = std::make_shared<GateConfig>(GateConfig{.QuestRegenerationTime = 3600});
  int saves = 0;
};

class GateManagerTest : public MainMapTest {
 protected:
  // The wall clock is shared by the whole process. Tests move it with Advance instead of waiting,
  // and the destructor puts it back for the next test.
  GateManagerTest() { WallClock::Set(DateTime(2027, 1, 4, 10, 0, 0, DateTimeKind::Utc)); }
  ~GateManagerTest() override { WallClock::Reset(); }

  // Three levels, a gate, three levels, a gate, a level; the player has won the first `won` levels.
  void MakeGates(int won) {
    Make("LLLGLLLGL");
    for (int index = 0; index < won; ++index) Complete(index, 100, 1);
    // The wins move the player once they are saved: with won = 3 the farthest unlocked entry is
    // index 3, the first gate.
    manager->Save();
    gateData = std::make_shared<FakeGateData>(collection);
    gates = std::make_shared<GateManager>(player, gateData);
    gates->GateReached.Add(&listener, [this](const LevelProxy& gate) { reached.push_back(gate.Index()); });
    gates->GateUnlocked.Add(&listener, [this](const LevelProxy& gate) { unlocked.push_back(gate.Index()); });
  }

  ProgressionPlayerState player;
  std::shared_ptr<FakeGateData> gateData;
  std::shared_ptr<GateManager> gates;
  Object listener;
  std::vector<int> reached;
  std::vector<int> unlocked;
};

TEST_F(GateManagerTest, OnANormalLevelThereIsNoGate) {
  MakeGates(1);
  EXPECT_FALSE(gates->PlayerOnGate());
  EXPECT_EQ(gates->GetCurrentGateIndex(), -1);
  EXPECT_FALSE(gates->AddKey(""));
  EXPECT_THROW((void)gates->CurrentGateLevel(), InvalidOperationError);
  // A leftover record of another gate. The player stands on index 1, so UpdateGate must clear the
  // identifier and the keys without raising GateReached.
  gateData->state->GateIdentifier = 4;
  gateData->state->NumberOfKeys = 2;
  gates->UpdateGate();
  EXPECT_EQ(gateData->state->GateIdentifier, -1);
  EXPECT_EQ(gateData->state->NumberOfKeys, 0);
  EXPECT_TRUE(reached.empty());
}

TEST_F(GateManagerTest, ReachingAGateStartsItsRecordOnce) {
  MakeGates(3);
  ASSERT_TRUE(gates->PlayerOnGate());
  EXPECT_EQ(gates->GetCurrentGate().Index(), 3);
  // With no gate recorded, the first UpdateGate counts as an arrival and wipes the old friend and
  // keys. The second finds gate 0 in the record and stays quiet, hence one entry in reached.
  gateData->state->GateIdentifier = -1;
  gateData->state->FacebookIDs = {"old"};
  gateData->state->NumberOfKeys = 2;
  gates->UpdateGate();
  gates->UpdateGate();
  EXPECT_EQ(reached, std::vector<int>{3});
  EXPECT_EQ(gateData->state->GateIdentifier, 0);
  EXPECT_EQ(gates->CurrentGateKeys(), 0);
  EXPECT_EQ(gates->CurrentFriendsGateKeys(), 0);
  EXPECT_EQ(gates->CurrentGateLevel().IndexPath(), (std::vector<int>{3, 0}));
  EXPECT_FALSE(gates->NextPlayReady());
  WallClock::Advance(TimeSpan::FromSeconds(0.6));
  EXPECT_TRUE(gates->NextPlayReady());
}

TEST_F(GateManagerTest, AFriendCountsOnceAndQuestsAlways) {
  MakeGates(3);
  EXPECT_TRUE(gates->AddKey("friend"));
  EXPECT_FALSE(gates->AddKey("friend"));
  EXPECT_TRUE(gates->IsUserAlreadyAGateKeyGiver("friend"));
  EXPECT_TRUE(gates->HasPendingKey());
  EXPECT_TRUE(gates->AddKey(""));
  // The friend's first key and the one just added make 2. The friend's repeated key added nothing,
  // so the friends' count is 1.
  EXPECT_EQ(gates->CurrentGateKeys(), 2);
  EXPECT_EQ(gates->CurrentFriendsGateKeys(), 1);
  EXPECT_FALSE(gates->CurrentGateComplete());
  EXPECT_TRUE(unlocked.empty());

  EXPECT_TRUE(gates->AddKey(""));
  EXPECT_TRUE(gates->CurrentGateComplete());
  EXPECT_EQ(unlocked, std::vector<int>{3});
  EXPECT_EQ(Level(3).Points(), GateManager::GATE_COMPLETE_POINTS);
  EXPECT_EQ(Level(3).Stars(), GateManager::GATE_COMPLETE_STARS);
  EXPECT_EQ(gates->CurrentGateLevel().IndexPath(), (std::vector<int>{3, 3}));  // past the gate's three quests

  // Once the progression has saved, the player stands behind the gate.
  manager->Save();
  EXPECT_EQ(manager->GetFarthestUnlockedLevelIndex(), 4);
  EXPECT_FALSE(gates->PlayerOnGate());
}

TEST_F(GateManagerTest, AKeyForANewGateDoesNotCountForTheOldOne) {
  MakeGates(3);
  gates->UpdateGate();
  gates->UnlockGate();
  for (int index = 4; index < 7; ++index) Complete(index, 100, 1);
  manager->Save();
  ASSERT_EQ(gates->GetCurrentGate().Index(), 7);
  // The record still holds the first gate's three keys.
  EXPECT_EQ(gateData->state->GateIdentifier, 0);
  // The key switches the record to gate 1 and starts a new count, giving 1 and not 3 + 1 = 4. Were
  // the old keys carried over, the gate at index 7 would open at once.
  EXPECT_TRUE(gates->AddKey(""));
  EXPECT_EQ(gateData->state->GateIdentifier, 1);
  EXPECT_EQ(gates->CurrentGateKeys(), 1);
  EXPECT_FALSE(Level(7).IsCompleted());
}

TEST_F(GateManagerTest, UnlockingSetsThreeKeysAndTheScore) {
  MakeGates(3);
  for (const bool notify : {true, false}) {
    gates->UpdateGate();
    // One key is in before the unlock, so the 3 expected below shows that unlocking fills the
    // count up instead of adding three.
    gates->AddKey("");
    if (notify) {
      gates->UnlockGate();
    } else {
      gates->UnlockGateWithoutNotification();
    }
    EXPECT_EQ(gates->CurrentGateKeys(), 3);
    EXPECT_EQ(Level(3).Points(), 1337);
    // GateUnlocked is raised on both paths, the one without notification included.
    EXPECT_EQ(unlocked, std::vector<int>{3});
    // Finding the keys again stores the score again.
    gates->UpdateGate();
    EXPECT_EQ(unlocked, (std::vector<int>{3, 3}));
    unlocked.clear();
    // Record and stored result both have to go, or the second pass would start on a completed
    // gate.
    gates->ResetGateState();
    manager->RemoveLevelData(Level(3));
  }
}

TEST_F(GateManagerTest, TheQuestTimerShowsHoursMinutesAndSeconds) {
  MakeGates(3);
  gates->UpdateGate();
  gates->ResetTimer();
  EXPECT_EQ(gates->GetFormattedTimeUntilNextPlay(), "01:00:00");
  EXPECT_EQ(gates->SecondsUntilNextPlay(), 3600);
  WallClock::Advance(TimeSpan::FromSeconds(3599));
  EXPECT_EQ(gates->GetFormattedTimeUntilNextPlay(), "00:00:01");
  EXPECT_FALSE(gates->NextPlayReady());
  WallClock::Advance(TimeSpan::FromSeconds(2));
  EXPECT_TRUE(gates->NextPlayReady());

  gateData->config->QuestRegenerationTime = 25 * 3600;
  gates->ResetTimer();
  EXPECT_EQ(gates->GetFormattedTimeUntilNextPlay(), "01:00:00");  // days are not shown
  gates->Developer_SetTimerNow();
  EXPECT_EQ(gates->SecondsUntilNextPlay(), 0);
}

TEST_F(GateManagerTest, AFartherAtTheEndOfTheDatabaseChangesNothing) {
  MakeGates(3);
  // Index 9 is one past the last entry, 8. On a normal level the identifier would be reset to -1;
  // here it must stay 5.
  gateData->state->GateIdentifier = 5;
  player.farthest = 9;
  gates->UpdateGate();
  EXPECT_EQ(gateData->state->GateIdentifier, 5);
}

TEST(GateRecordTest, MergeKeepsTheLaterGateOrTheMoreKeys) {
  struct Case {
    int localGate, localKeys, otherGate, otherKeys;
    bool replaced;
  };
  // In order: a later gate wins even with fewer keys; on the same gate more keys win; a tie keeps
  // the local record; an earlier gate loses even with 3 keys against 0.
  for (const Case& c :
       {Case{0, 2, 1, 0, true}, Case{1, 1, 1, 2, true}, Case{1, 2, 1, 2, false}, Case{2, 0, 1, 3, false}}) {
    GateManager::PersistableState local;
    local.GateIdentifier = c.localGate;
    local.NumberOfKeys = c.localKeys;
    GateManager::PersistableState other;
    other.GateIdentifier = c.otherGate;
    other.NumberOfKeys = c.otherKeys;
    // Shows which record survived: in the tie both gate and keys are equal, so only the size of
    // this list tells.
    other.FacebookIDs = {"a"};
    local.MergeFromOther(other, nullptr);
    EXPECT_EQ(local.GateIdentifier, c.replaced ? c.otherGate : c.localGate);
    EXPECT_EQ(local.NumberOfKeys, c.replaced ? c.otherKeys : c.localKeys);
    EXPECT_EQ(local.FacebookIDs.size(), c.replaced ? 1u : 0u);
  }
}

// The gates that ship: each entry holds three quests of the goal Points, played in turn.
TEST_F(GateManagerTest, TheShippedGatesHoldThreePointsQuestsEach) {
  MakeGates(3);
  for (int gate = 1; gate <= 3; ++gate) {
    // The previous pass ended with the gate's third key, so its record and result are cleared
    // before entry 3 is pointed at the next asset.
    gates->ResetGateState();
    manager->RemoveLevelData(Level(3));
    database->levelStubs[3].assetResourcePath =
        "Assets/[Database]/Resources/Levels/gates/Gate" + std::to_string(gate) + ".data";
    gates->UpdateGate();
    ASSERT_TRUE(std::dynamic_pointer_cast<GateAsset>(gates->GetCurrentGate().LevelAsset())) << gate;
    for (int key = 0; key < 3; ++key) {
      const LevelProxy quest = gates->CurrentGateLevel();
      ASSERT_TRUE(quest.IsValid()) << gate << "/" << key;
      const auto level = std::dynamic_pointer_cast<puzzle::Level>(quest.LevelAsset());
      ASSERT_TRUE(level) << quest.LevelAssetName();
      EXPECT_EQ(level->goalType, GoalType::Points);
      EXPECT_EQ(quest.LevelAssetName(), fmt::format("gate_{}_quest_{}", gate, key + 1));
      const auto thresholds = quest.StarThresholds();
      EXPECT_TRUE(0 < thresholds[0] && thresholds[0] < thresholds[1] && thresholds[1] < thresholds[2]);
      EXPECT_EQ(thresholds[0], level->goalAmount);
      // The key moves CurrentGateLevel to the next quest, so the loop meets quests 1, 2 and 3 in
      // turn. After the third key no quest is left and the proxy is invalid.
      gates->AddKey("");
    }
    EXPECT_FALSE(gates->CurrentGateLevel().IsValid());
  }
}

}  // namespace
}  // namespace tobrin::progression
