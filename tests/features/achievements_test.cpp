/*
 * Checks how missions gather progress from game events, how they are announced, claimed and
 * listed, and how their state survives a merge, a killed process and two devices. The fixture
 * feeds events through one event manager to an achievements manager, which keeps its progress and
 * claims in the save game's store; the tests read the results from there. Missions and
 * configuration must be in place before a manager is made, because it catches up with the farthest
 * level at that point. The later tests claim through the view's own routine and rebuild the game
 * from stored tables, so that only committed data carries over.
 */
#include <gmock/gmock.h>

#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_manager.h"
#include "engine/storage/preferences.h"
#include "features/achievements/achievement_views.h"
#include "features/achievements/achievements_manager.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/engine/frames.h"
#include "fixtures/playerdata/two_devices.h"
#include "puzzle/game_events.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;
using testing::Pair;
using Threshold = MissionDefinition::ThresholdType;
using puzzle::GameEventType;

// All missions share one title; only the id, the event, the threshold and its kind matter to these
// tests. `withinSameGame` makes progress start again with a new level.
MissionDefinition Mission(std::string id, GameEventType objective, int threshold, Threshold type,
                          bool withinSameGame = false) {
  return {.id = std::move(id),
          .titleKey = "Reach level {0}",
          .objective = static_cast<int>(objective),
          .objectiveThreshold = threshold,
          .thresholdType = type,
          .withinSameGame = withinSameGame};
}

struct AchievementsTest : testing::Test {
  // Runs once for the suite, since type registration and the localization system are shared by its
  // tests.
  static void SetUpTestSuite() {
    RegisterSaveGameTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }
  AchievementsTest() {
    // The order matters, because tests fetch missions by index: 0 is "count" and 3 is "level". Two
    // missions listen to GotPoints, so one event moves both "sum" and "once".
    missions.missions = {Mission("count", GameEventType::RemovedWaffle, 3, Threshold::NumberOfEvents),
                         Mission("sum", GameEventType::GotPoints, 1000, Threshold::ValueAccumulatedInEvents),
                         Mission("exact", GameEventType::ClearedTilesInOneMove, 3, Threshold::ValueInSingleEventExact),
                         Mission("level", GameEventType::LevelComplete, 50, Threshold::ValueInSingleEvent),
                         Mission("once", GameEventType::GotPoints, 5, Threshold::NumberOfEvents, true)};
    AchievementsConfig config{.LevelUnlockedRequiredForNotification = 5};
    // Only these two missions have an entry, in two different currencies, so a claim of both can
    // be checked on coins and tickets separately.
    config.Achievements = {{"count", AchievementRewardType::Coin, 120},
                           {"level", AchievementRewardType::TicketGold, 3}};
    configuration.SetConfig(config);
  }
  // The subscription comes after construction, so `completed` holds nothing that the manager
  // settles while catching up with `farthestCompleted`. A further call replaces the subscription,
  // and `completed` then follows the newest manager.
  std::unique_ptr<AchievementsManager> Make(SaveGame& game, int farthestCompleted = 0) {
    auto manager =
        std::make_unique<AchievementsManager>(missions, *events, *game.store, configuration, farthestCompleted);
    completions = manager->OnMissionComplete.Subscribe(
        [this](const MissionDefinition& mission) { completed.push_back(mission.id); });
    return manager;
  }
  void Emit(GameEventType type, int value = 1) { events->Emit(type, {}, value); }
  // Reads the fixture's own `save`; a test that passes another SaveGame to `Make` has to ask that
  // game's store.
  int Progress(const std::string& id) const { return save.store->GetSettings<State>()->GetMissionProgress(id); }

  using State = AchievementsManager::PersistableState;
  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  std::shared_ptr<puzzle::GameEventManager> events = puzzle::GameEventManager::CreateInstance();
  FakeConfiguration configuration;
  MissionDatabase missions;
  SaveGame save;
  std::vector<std::string> completed;
  Subscription completions;
};

TEST_F(AchievementsTest, EachKindOfMissionCountsItsEventsAndIsAnnouncedOnce) {
  auto manager = Make(save);
  // One event more than the threshold: the fourth is not counted, and progress stays at 3.
  for (int i = 0; i < 4; ++i) Emit(GameEventType::RemovedWaffle);
  EXPECT_EQ(Progress("count"), 3);
  // The sum passes 1000 with the third event, 400 + 400 + 400, and is kept at 1200 rather than cut
  // to the threshold.
  for (const int points : {400, 400, 400}) Emit(GameEventType::GotPoints, points);
  EXPECT_EQ(Progress("sum"), 1200);
  // Progress keeps the largest value seen, so the 3 that comes after the 4 neither lowers it nor
  // announces the mission.
  for (const int tiles : {2, 4, 3}) Emit(GameEventType::ClearedTilesInOneMove, tiles);
  EXPECT_EQ(Progress("exact"), 4);  // past the threshold: completed, never announced
  Emit(GameEventType::LevelComplete, 12);
  Emit(GameEventType::LevelComplete, 50);
  EXPECT_EQ(Progress("level"), 50);
  EXPECT_THAT(completed, ElementsAre("count", "sum", "level"));
  // "count", "sum", "exact" and "level" are complete. "once" is not: the three GotPoints events
  // above brought it to 3 of 5.
  EXPECT_EQ(manager->GetTotalCompletedMissions(), 4);
  EXPECT_EQ(manager->GetTotalUnclaimedMissions(), 4);
  manager->ClaimMission(manager->GetMissionDefinition(0));
  // Claiming the same mission again changes nothing: the unclaimed count falls from 4 to 3 only,
  // and one claim is stored.
  manager->ClaimMission(manager->GetMissionDefinition(0));
  EXPECT_EQ(manager->GetTotalUnclaimedMissions(), 3);
  EXPECT_THAT(save.store->GetSettings<State>()->MissionClaims, ElementsAre("count"));
  // There are five missions, so 4 is the last valid index and 5 the first that throws.
  EXPECT_THROW(manager->GetMissionDefinition(5), ArgumentError);
}

// A level start clears "once" while it is unfinished, at 3 of 5, but leaves it alone once it has
// reached 5. "sum" is not bound to one game and keeps its 3 points.
TEST_F(AchievementsTest, AMissionWithinOneGameStartsAgainWithEachLevel) {
  auto manager = Make(save);
  for (int i = 0; i < 3; ++i) Emit(GameEventType::GotPoints, 1);
  EXPECT_EQ(Progress("once"), 3);
  Emit(GameEventType::LevelStarted, 0);
  EXPECT_EQ(Progress("once"), 0);
  EXPECT_EQ(Progress("sum"), 3);
  for (int i = 0; i < 5; ++i) Emit(GameEventType::GotPoints, 1);
  Emit(GameEventType::LevelStarted, 0);
  EXPECT_EQ(Progress("once"), 5);
}

// With farthest level 57, a mission is raised if that completes it or if it had already begun.
// "level" needs 50 and goes to 57; "level100" has no progress and stays at 0; "started" goes from
// 2 to 57 though it needs 100.
TEST_F(AchievementsTest, TheLevelMissionsFollowTheFarthestLevelAtTheStart) {
  missions.missions.push_back(Mission("level100", GameEventType::LevelComplete, 100, Threshold::ValueInSingleEvent));
  missions.missions.push_back(Mission("started", GameEventType::LevelComplete, 100, Threshold::ValueInSingleEvent));
  // Has to be stored before `Make`, since the catching up happens there.
  save.store->GetSettings<State>()->SetMissionProgress("started", 2);
  auto manager = Make(save, 57);
  EXPECT_EQ(Progress("level"), 57);
  EXPECT_EQ(Progress("level100"), 0);
  EXPECT_EQ(Progress("started"), 57);
  // The share is capped: 57 of 50 gives 1, not 1.14.
  EXPECT_FLOAT_EQ(manager->GetMissionProgress(manager->GetMissionDefinition(3)), 1);
}

// For "a" the larger of 3 and 5 wins, while "b" and "c" each come from the one side that has them.
// The claims are united without a second "a". The result still differs from `other`, which knows
// nothing of "b"'s progress.
TEST_F(AchievementsTest, TheMergeKeepsTheLargerProgressAndEveryClaim) {
  State local;
  local.MissionProgressions = {{"a", 3}, {"b", 7}};
  local.MissionClaims = {"a"};
  State other;
  other.MissionProgressions = {{"a", 5}, {"c", 1}};
  other.MissionClaims = {"b", "a"};
  local.MergeFromOther(other, nullptr);
  EXPECT_THAT(local.MissionProgressions, ElementsAre(Pair("a", 5), Pair("b", 7), Pair("c", 1)));
  EXPECT_THAT(local.MissionClaims, ElementsAre("a", "b"));
  EXPECT_FALSE(local.DataEqual(other));
}

// B is full and unclaimed, so it leads; D at 9 of 10 comes before C at 4 of 10; A is full too, but
// its claim puts it last.
TEST_F(AchievementsTest, TheListShowsClaimableThenRunningByShareThenClaimed) {
  missions.missions = {Mission("A", GameEventType::GotPoints, 10, Threshold::ValueInSingleEvent),
                       Mission("B", GameEventType::GotPoints, 10, Threshold::ValueInSingleEvent),
                       Mission("C", GameEventType::GotPoints, 10, Threshold::ValueInSingleEvent),
                       Mission("D", GameEventType::GotPoints, 10, Threshold::ValueInSingleEvent)};
  auto manager = Make(save);
  const auto state = save.store->GetSettings<State>();
  // Written straight into the stored state, so no event or announcement is involved.
  state->MissionProgressions = {{"A", 10}, {"B", 10}, {"C", 4}, {"D", 9}};
  state->MissionClaims = {"A"};
  std::vector<std::string> order;
  for (const MissionDefinition* mission : AchievementsView::DisplayOrder(*manager, missions)) {
    order.push_back(mission->id);
  }
  EXPECT_THAT(order, ElementsAre("B", "D", "C", "A"));
  // An unknown id gives no error but an amount of 0 and the type Coin, so the type alone does not
  // show that a reward exists.
  EXPECT_EQ(manager->GetReward("nothing"), 0);
  EXPECT_EQ(manager->GetMissionRewardType("nothing"), AchievementRewardType::Coin);
}

// A claim killed before and after its frame: the coins once with the claim, or neither.
TEST_F(AchievementsTest, AKilledClaimLeavesTheRewardOnceOrTheMissionToClaim) {
  // Plays a claim in a child process, then opens the same folder here and returns the coins and
  // whether "count" is claimed. `commit` decides whether a frame is committed between the claim
  // and the child's end.
  const auto restartAfter = [&](bool commit) {
    TemporaryFolder folder;
    PlayInAChildThatDies([&] {
      Preferences::Instance().Open(folder.path);
      {
        SaveGame game;
        ManagerRepository repository;
        repository.Register(std::dynamic_pointer_cast<economy::InventoryManager>(game.inventory.inventoryManager));
        auto manager = Make(game);
        for (int i = 0; i < 3; ++i) Emit(GameEventType::RemovedWaffle);
        // Commits the completed mission before the claim, so that without the later commit only
        // the claim is lost.
        CommittedFrame();
        // The deleter does nothing because the unique pointer still owns the manager; the shared
        // one only lets the repository hold it.
        const auto achievements = std::shared_ptr<AchievementsManager>(manager.get(), [](auto*) {});
        repository.Register(achievements);
        const Ref<SceneObject> object = SceneObject::Create("Row");
        const Ref<AchievementItem> row = object->AddComponent<AchievementItem>();
        row->mission = missions.missions[0];
        const Ref<AchievementsView> view = SceneObject::Create("View")->AddComponent<AchievementsView>();
        row->OnClaimClick.Add(view.Get(), [](Ref<AchievementItem>) {});
        RunToEnd(AchievementsView::Claim(view, row));
        if (commit) CommittedFrame();
      }
      // Ends the child without unwinding the test or running exit handlers, so nothing further is
      // written on the way out.
      _exit(0);
    });
    Preferences::Instance().Open(folder.path);
    std::pair<int, bool> outcome;
    {
      // A new game built from the stored data alone; its scope ends before the preferences are
      // closed.
      SaveGame game;
      outcome = {game.Facade().Coins(), game.store->GetSettings<State>()->GetMissionClaim("count")};
    }
    Preferences::Instance().Close();
    return outcome;
  };
  // Coins and claim must go together: coins without the claim could be collected again, and a
  // claim without coins would lose the reward.
  EXPECT_EQ(restartAfter(false), std::make_pair(0, false));
  EXPECT_EQ(restartAfter(true), std::make_pair(120, true));
}

// Two devices share a cloud copy in which the mission is completed and not yet claimed. Each device's claim pays it;
// the synchronisations that follow, in either order and as often as they come, leave the reward once on both.
TEST_F(AchievementsTest, AMissionClaimedOnTwoDevicesBeforeEitherSynchronisesIsPaidOnce) {
  struct Case {
    const char* what;
    bool claimOnA, claimOnB;
    int spentOnB;  // coins that B spends after its claim
    int coins, tickets;
  };
  // The expected coins are the reward of 120 less what B spends, so 100 spent leaves 20. The
  // tickets are never spent and stay at 3.
  const Case cases[] = {
      {"claimed on both", true, true, 0, 120, 3},
      {"claimed on both, B spent most of it", true, true, 100, 20, 3},
      {"claimed on A alone", true, false, 0, 120, 3},
      {"claimed on B alone", false, true, 0, 120, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Fresh tables and an empty cloud copy for each case, so no claim leaks from one case into the
    // next.
    DeviceTables a, b;
    CloudCopy cloud;
    // One session on a device: the game and manager are built anew over the device's tables, `act`
    // runs, and the result is saved and committed. The next session on that device sees only what
    // was stored this way.
    const auto play = [&](DeviceTables& device, auto act) {
      OnDevice(device, [&] {
        SaveGame game;
        ManagerRepository repository;
        repository.Register(std::dynamic_pointer_cast<economy::InventoryManager>(game.inventory.inventoryManager));
        auto manager = Make(game);
        repository.Register(std::shared_ptr<AchievementsManager>(manager.get(), [](auto*) {}));
        act(game, *manager);
        game.store->SaveLocalSettings();
        CommittedFrame();
      });
    };
    const auto claim = [&](SaveGame&, AchievementsManager&) {
      // The two missions with a reward: 120 coins for "count" and 3 gold tickets for "level".
      for (const MissionDefinition& mission : {missions.missions[0], missions.missions[3]}) {
        const Ref<AchievementItem> row = SceneObject::Create("Row")->AddComponent<AchievementItem>();
        row->mission = mission;
        const Ref<AchievementsView> view = SceneObject::Create("View")->AddComponent<AchievementsView>();
        RunToEnd(AchievementsView::Claim(view, row));
      }
    };
    const auto sync = [&](SaveGame& game, AchievementsManager&) { cloud.Synchronize(*game.store); };
    play(a, [&](SaveGame& game, AchievementsManager& manager) {
      for (int i = 0; i < 3; ++i) Emit(GameEventType::RemovedWaffle);
      Emit(GameEventType::LevelComplete, 50);
      sync(game, manager);
    });
    // B takes over A's completed missions; the two further exchanges let both devices start from
    // the same shared copy before either claims.
    play(b, sync);
    play(a, sync);
    play(b, sync);
    // Claims are played without a synchronisation, so neither device knows of the other's claim
    // when it pays its own.
    if (c.claimOnA) play(a, claim);
    if (c.claimOnB) {
      play(b, [&](SaveGame& game, AchievementsManager& manager) {
        claim(game, manager);
        game.Facade().ConsumeCoins(c.spentOnB, std::nullopt);
      });
    }
    // More rounds than one exchange needs, to show that repeating it adds nothing to the balances.
    for (int round = 0; round < 3; ++round) {
      play(a, sync);
      play(b, sync);
    }
    // Both devices are checked, so a claim made on one alone must also have brought its reward and
    // its claimed mark to the other.
    for (DeviceTables* device : {&a, &b}) {
      play(*device, [&](SaveGame& game, AchievementsManager& manager) {
        EXPECT_EQ(game.Facade().Coins(), c.coins);
        EXPECT_EQ(game.Facade().GetAmount(economy::InventoryItem::TicketGold), c.tickets);
        EXPECT_TRUE(manager.IsMissionClaimed(missions.missions[0]));
        EXPECT_EQ(manager.GetTotalUnclaimedMissions(), 0);
      });
    }
  }
}

}  // namespace
}  // namespace tobrin::features
