/*
 * Checks how boosters are counted, unlocked, announced, merged between saves and looked up in
 * their database. The Boosters fixture joins a save game, an event manager and recording fakes for
 * the map and the celebration, and builds the manager on first use. An unlock test passes a
 * zero-based level index to TryShowPopup. The gift is paid in that call, while the popup is queued
 * as a routine in the flow and has its own effects once a test steps it. Results are read back
 * from the inventory, the store, the preferences, the celebration log and the count of unlock
 * events.
 */
#include <gmock/gmock.h>

#include "base/routine_stack.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/level/booster_stand_ins.h"
#include "level/boosters/boost_manager.h"
#include "level/boosters/booster_database.h"
#include "platform/storage/player_prefs.h"
#include "ui/input/ui_camera.h"

namespace tobrin::level {
namespace {

using puzzle::GameEventType;
using puzzle::StartBoosterType;
using testing::ElementsAre;

// A main map of 30 levels whose human numbers are their index + 1, with the shipped unlock levels.
struct MainMap final : IBoosterUnlockLevels {
  int HumanNumberOfMainLevel(int levelIndex) const override {
    // The -1 for an index outside 0 to 29 matches no entry of kUnlocksAt, so such a level unlocks
    // nothing. A 0 would match the zero at index 6.
    return levelIndex >= 0 && levelIndex < 30 ? levelIndex + 1 : -1;
  }
  int FarthestUnlockedLevelIndex() const override { return farthest; }
  // The position is the numeric value of StartBoosterType, so the order must follow the enum. The
  // 8 at index 4, for example, makes level 8 the one that gives RadiusDestroyer.
  static constexpr int kUnlocksAt[] = {0, 16, 13, 6, 8, 10, 0, 0};
  int UnlockLevelForBooster(StartBoosterType kind) const override { return kUnlocksAt[static_cast<int>(kind)]; }
  StartBoosterType BoosterUnlockingAt(int humanNumber) const override {
    for (int kind = 1; kind < 8; ++kind) {
      if (kUnlocksAt[kind] == humanNumber) return static_cast<StartBoosterType>(kind);
    }
    return StartBoosterType::None;
  }
  int farthest = 0;
};

// Gifts and finished celebrations go into one list, so a test can check their order as well as
// their content.
struct Celebrations final : IBoosterCelebration {
  void AddRewardForCelebration(std::string item, int amount) override {
    seen.push_back(item + " " + std::to_string(amount));
  }
  Routine ShowBoosterUnlock(std::string item) override { return Show(std::move(item), &seen); }
  // The coroutine owns its copy of the item name, because its body runs on after the caller's
  // string is gone. The list is reached through a plain pointer, so the Celebrations object must
  // outlive the routine. The yield puts the "shown" entry one frame after the start.
  static Routine Show(std::string item, std::vector<std::string>* seen) {
    co_yield kNextFrame;
    seen->push_back("shown " + item);
  }
  std::vector<std::string> seen;
};

// A flow as the map's popup manager hands one to each popup object in a run.
struct Popups final : views::PopupFlow {
  struct Nobody final : views::IMapPopup {
    void TryShowPopup(int, views::PopupFlow&) override {}
  };
  Popups() : PopupFlow(nobody) {}
  // Static because the base class is constructed before the members of Popups; an ordinary member
  // would not exist yet when it is handed over.
  static inline Nobody nobody;
};

struct Boosters {
  Boosters() : events(puzzle::GameEventManager::CreateInstance()) {
    // The lambda captures this, so the fixture must stay where it was built for as long as the
    // subscription lasts.
    listening = events->OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) {
      if (event.type == GameEventType::BoosterUnlocked) ++unlockEvents;
    });
  }
  // The constructor gets the map and the celebrations as they are at the first call; later calls
  // return the same manager.
  BoostManager& Manager() {
    if (!manager) manager = std::make_shared<BoostManager>(*game.store, game.Inventory(), *events, map, celebrations);
    return *manager;
  }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  SaveGame game;
  std::shared_ptr<puzzle::GameEventManager> events;
  std::shared_ptr<MainMap> map = std::make_shared<MainMap>();
  std::shared_ptr<Celebrations> celebrations = std::make_shared<Celebrations>();
  std::shared_ptr<BoostManager> manager;
  // Declared after events, so it is destroyed before this fixture lets go of the event manager.
  Subscription listening;
  int unlockEvents = 0;
};

TEST(BoostManagerTest, CountsGoThroughTheItemStoreAndNeverBelowZero) {
  Boosters boosters;
  BoostManager& manager = boosters.Manager();
  manager.AddBooster(StartBoosterType::RadiusDestroyer, 2);
  EXPECT_EQ(boosters.game.Inventory().GetAmount("RadiusDestroyer"), 2);
  // Taking 5 from 2 stops at 0 instead of leaving -3.
  manager.ChangeBoosterByAmount("RadiusDestroyer", -5);
  EXPECT_EQ(manager.GetNumberOfBoosters(StartBoosterType::RadiusDestroyer), 0);

  manager.AddBooster(StartBoosterType::ExtraMoves, 1);
  EXPECT_TRUE(manager.ConsumeBooster(StartBoosterType::ExtraMoves, "level"));
  // The first call used up the single booster, so this one is refused and the count stays 0.
  EXPECT_FALSE(manager.ConsumeBooster(StartBoosterType::ExtraMoves, "level"));
  EXPECT_EQ(manager.GetNumberOfBoosters("ExtraMoves"), 0);

  manager.AddBooster(StartBoosterType::PowerPieces, 4);
  EXPECT_EQ(manager.GetBoosters().GetOr("PowerPieces"), 4);
  // What the store holds is what a restart of the game reads.
  SaveGame restarted;
  EXPECT_EQ(restarted.Inventory().GetAmount("PowerPieces"), 4);
}

TEST(BoostManagerTest, RewardTextsNameOnlyTheBoostersThatCanBeGiven) {
  // Matching is exact, including case, and any text here that names no giveable booster yields
  // None instead of an error.
  const std::pair<std::string_view, StartBoosterType> cases[] = {
      {"PiecePainter", StartBoosterType::PiecePainter},
      {"PowerPieces", StartBoosterType::PowerPieces},
      {"ExtraMoves", StartBoosterType::ExtraMoves},
      {"ColorDestroyer", StartBoosterType::ColorDestroyer},
      {"RadiusDestroyer", StartBoosterType::RadiusDestroyer},
      {"Continue", StartBoosterType::None},
      {"ResetBombs", StartBoosterType::None},
      {"", StartBoosterType::None},
      {"radiusdestroyer", StartBoosterType::None},
  };
  for (const auto& [reward, kind] : cases) EXPECT_EQ(BoostManager::GetBoosterFromRewardString(reward), kind) << reward;
}

TEST(BoostManagerTest, AttentionMarksAreKeptInTheSaveGame) {
  Boosters boosters;
  BoostManager& manager = boosters.Manager();
  manager.MarkBoosterToGetAttention(StartBoosterType::PiecePainter, true);
  EXPECT_TRUE(manager.IsBoosterNeedingAttention(StartBoosterType::PiecePainter));
  EXPECT_FALSE(manager.IsBoosterNeedingAttention(StartBoosterType::PowerPieces));
  // A mark is stored as the number 1 under the booster's name.
  EXPECT_EQ(
      boosters.game.store->GetSettings<playerdata::BoostManagerPersistableState>()->NeedAttention.GetOr("PiecePainter"),
      1);
  manager.MarkBoosterToGetAttention(StartBoosterType::PiecePainter, false);
  EXPECT_FALSE(manager.IsBoosterNeedingAttention(StartBoosterType::PiecePainter));
}

TEST(BoostManagerTest, ReachingAnUnlockLevelQueuesOnePopupAndTheGiftOnce) {
  Boosters boosters;
  BoostManager& manager = boosters.Manager();
  Popups popups;
  manager.TryShowPopup(6, popups);  // level 7 unlocks nothing
  EXPECT_TRUE(popups.GetPopups().empty());

  manager.TryShowPopup(7, popups);  // level 8: the snack bomb
  ASSERT_EQ(popups.GetPopups().size(), 1u);
  // The gift of 3 is in the inventory although the popup routine has not run a single step.
  EXPECT_EQ(manager.GetNumberOfBoosters(StartBoosterType::RadiusDestroyer), 3);
  // The map may drop the popup unshown; the unlock is recorded with the gift all the same, so that no later run pays
  // it again.
  EXPECT_TRUE(manager.IsBoosterUnlocked(StartBoosterType::RadiusDestroyer));
  // A new, empty flow makes sure that a popup found after the second call could come from that
  // call alone.
  popups = Popups();
  manager.TryShowPopup(7, popups);
  EXPECT_TRUE(popups.GetPopups().empty());
  EXPECT_EQ(manager.GetNumberOfBoosters(StartBoosterType::RadiusDestroyer), 3);
  // The unlock is remembered in the preferences under "BoosterUnlocked" plus the name, which is
  // why the fixture needs fresh ones: a leftover flag would suppress the gift in a later test.
  EXPECT_TRUE(QuorvelPlayerPrefs::GetBool("BoosterUnlockedRadiusDestroyer"));
}

TEST(BoostManagerTest, TheUnlockPopupCelebratesMarksAndWaitsForInput) {
  Boosters boosters;
  BoostManager& manager = boosters.Manager();
  Popups popups;
  manager.TryShowPopup(5, popups);  // level 6: power pieces
  ASSERT_EQ(popups.GetPopups().size(), 1u);
  // Queueing pays the gift but raises no event; that comes when the routine runs.
  EXPECT_EQ(boosters.unlockEvents, 0);

  RoutineStack popup;
  popup.Push(popups.GetPopups().front());
  // Held in an optional so that the lock can be released in the middle of the test.
  std::optional<InputLock> lock(std::in_place);
  for (int step = 0; step < 5; ++step) EXPECT_TRUE(popup.Step());  // it waits while input is blocked
  EXPECT_THAT(boosters.celebrations->seen, ElementsAre("PowerPieces 3", "shown PowerPieces"));
  EXPECT_TRUE(manager.IsBoosterNeedingAttention(StartBoosterType::PowerPieces));
  EXPECT_TRUE(manager.IsBoosterUnlocked(StartBoosterType::PowerPieces));
  EXPECT_EQ(boosters.unlockEvents, 1);
  lock.reset();
  // With the lock gone one more step ends the routine, and Step reports the end with false. The
  // event must not be raised a second time.
  EXPECT_FALSE(popup.Step());
  EXPECT_EQ(boosters.unlockEvents, 1);
}

TEST(BoostManagerTest, TheSessionStartCelebratesAKindReachedElsewhere) {
  Boosters boosters;
  BoostManager& manager = boosters.Manager();
  BoostManagerSessionStartPopup sessionStart(manager);
  Popups popups;
  boosters.map->farthest = 9;            // level 10: the extra moves
  sessionStart.TryShowPopup(4, popups);  // a newly unlocked level is the other popup's business
  EXPECT_TRUE(popups.GetPopups().empty());
  // An index of -1 means that no level was newly unlocked, so the farthest level counts: index 9
  // is human number 10, which unlocks ExtraMoves. Levels 6 and 8 are already passed as well, yet
  // one popup is queued.
  sessionStart.TryShowPopup(-1, popups);
  EXPECT_EQ(popups.GetPopups().size(), 1u);
  EXPECT_EQ(manager.GetNumberOfBoosters(StartBoosterType::ExtraMoves), 3);
  sessionStart.TryShowPopup(-1, popups);
  EXPECT_EQ(popups.GetPopups().size(), 1u);
}

TEST(BoostManagerTest, WithoutAMainMapNothingUnlocks) {
  Boosters boosters;
  boosters.map = nullptr;
  // Built directly instead of through the fixture's Manager(), so that it gets the implementations
  // that unlock and celebrate nothing.
  BoostManager manager(*boosters.game.store, boosters.game.Inventory(), *boosters.events,
                       std::make_shared<NoBoosterUnlockLevels>(), std::make_shared<NoBoosterCelebration>());
  Popups popups;
  // Indexes 5, 7 and 15 are levels 6, 8 and 16, which would each unlock a booster on MainMap.
  for (int index : {-1, 0, 5, 7, 15}) manager.TryShowPopup(index, popups);
  BoostManagerSessionStartPopup(manager).TryShowPopup(-1, popups);
  EXPECT_TRUE(popups.GetPopups().empty());
}

TEST(BoostManagerStateTest, MergesCountsByWhatTheOtherSideGained) {
  using State = playerdata::BoostManagerPersistableState;
  const auto state = [](std::initializer_list<std::pair<const std::string, int>> counts) {
    State made;
    for (const auto& [name, count] : counts) made.Inventory.Set(name, count);
    return made;
  };
  State local = state({{"ExtraMoves", 3}, {"PiecePainter", 1}});
  const State old = state({{"ExtraMoves", 2}});
  // The other side's gain since the last common state is added to the local count: 3 + (4 - 2) = 5
  // for ExtraMoves. A missing name counts as 0, so PowerPieces becomes 0 + (2 - 0) = 2 and
  // PiecePainter keeps its 1.
  local.MergeFromOther(state({{"ExtraMoves", 4}, {"PowerPieces", 2}}), &old);
  EXPECT_EQ(local.Inventory.GetOr("ExtraMoves"), 5);
  EXPECT_EQ(local.Inventory.GetOr("PowerPieces"), 2);
  EXPECT_EQ(local.Inventory.GetOr("PiecePainter"), 1);

  State withoutLast = state({{"ExtraMoves", 3}});
  // Without a last common state no gain can be worked out: 3 and 4 give 4, not the sum 7.
  withoutLast.MergeFromOther(state({{"ExtraMoves", 4}}), nullptr);
  EXPECT_EQ(withoutLast.Inventory.GetOr("ExtraMoves"), 4);

  State spent = state({{"ExtraMoves", 0}});
  const State richOld = state({{"ExtraMoves", 9}});
  // Here the other side lost boosters: 0 + (1 - 9) would be -8, and the result is held at 0.
  spent.MergeFromOther(state({{"ExtraMoves", 1}}), &richOld);
  EXPECT_EQ(spent.Inventory.GetOr("ExtraMoves"), 0);

  State marked = state({{"ExtraMoves", 4}});
  marked.NeedAttention.Set("ExtraMoves", 1);
  // Attention marks do not count as a difference, but an entry stored as 0 does differ from a
  // missing one.
  EXPECT_TRUE(marked.DataEqual(state({{"ExtraMoves", 4}})));
  EXPECT_FALSE(marked.DataEqual(state({{"ExtraMoves", 3}})));
  EXPECT_FALSE(marked.DataEqual(state({{"ExtraMoves", 4}, {"PowerPieces", 0}})));
  EXPECT_FALSE(marked.DataEqual(state({{"PowerPieces", 4}})));
}

TEST(BoosterDatabaseTest, LooksKindsUpByValue) {
  BoosterDatabase database;
  for (const StartBoosterType kind : {StartBoosterType::None, StartBoosterType::ColorDestroyer}) {
    // Just a sprite name is set, so an entry is tied to its kind by its place in the list.
    // ColorDestroyer must therefore have the value 1, and PiecePainter lies past the end.
    database.startBoosters.push_back({.spriteName = "Icon" + std::string(BoosterName(kind))});
  }
  EXPECT_EQ(database.GetStartBoosterInfo(StartBoosterType::ColorDestroyer).spriteName, "IconColorDestroyer");
  EXPECT_THROW(database.GetStartBoosterInfo(StartBoosterType::PiecePainter), IndexError);
  EXPECT_THROW(database.CheckContent(), ArgumentError);
}

}  // namespace
}  // namespace tobrin::level
