#include "features/dailyquests/daily_quest_manager.h"

#include <gmock/gmock.h>

#include "base/files.h"
#include "boot/managers/manager_repository.h"
#include "core/time/date_helper.h"
#include "engine/storage/preferences.h"
#include "features/celebrations/celebration_manager.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_level_database.h"
#include "features/types.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/economy/die_and_restart.h"
#include "fixtures/progression/fake_progression.h"
#include "platform/storage/player_prefs.h"
#include "playerdata/settings/common_settings.h"
#include "progression/progression_fixture.h"
#include "puzzle/game_events.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Pair;
using State = DailyQuestManager::PersistableState;

// 25 days: coins on each, a booster on day 3, a bronze ticket on day 10 and a chest on day 5.
DailyQuestConfig Chain(int days = DailyQuestManager::TOTAL_DAILY_QUESTS) {
  DailyQuestConfig config{.InUse = true, .LevelRequiredForDailyQuests = 9, .DailyQuestSkipPrice = 300};
  for (int day = 1; day <= days; ++day) config.DayItems.push_back({.Coins = 10 * day});
  config.DayItems[2].Booster = puzzle::StartBoosterType::PowerPieces;
  config.DayItems[4] = {
      .Coins = 200, .Booster = puzzle::StartBoosterType::ColorDestroyer, .VisualType = DailyQuestDotViewType::Chest1};
  config.DayItems[9].Ticket = TournamentRank::Bronze;
  return config;
}

// Midday of a day well after the reference day, in a zone without summer time.
const DateTime kStart(2026, 3, 10, 12, 0, 0, DateTimeKind::Utc);

struct DailyQuestTest : testing::Test {
  static void SetUpTestSuite() {
    progression::RegisterLevelTypes();
    RegisterFeaturesTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
  }

  DailyQuestTest() {
    WallClock::SetUtcOffset(TimeSpan::FromHours(1));
    WallClock::Set(kStart);
    configuration.SetConfig(Chain());
    progress.unlocked = 10;
  }
  ~DailyQuestTest() override { WallClock::Reset(); }

  std::unique_ptr<DailyQuestManager> Make(SaveGame& game) {
    return std::make_unique<DailyQuestManager>(nullptr, badges, celebrations, *events, databases, progress, *game.store,
                                               game.Facade(), ConfigGetter<DailyQuestConfig>(configuration));
  }
  void NextDays(int days) { WallClock::Advance(TimeSpan::FromDays(days)); }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  std::shared_ptr<puzzle::GameEventManager> events = puzzle::GameEventManager::CreateInstance();
  FakeConfiguration configuration;
  // Level 10 is index 10, behind the gate at index 5.
  progression::FakeLevelDatabases databases{"LLLLLGLLLLLLLLLLLLLLLL"};
  progression::FakeMainProgression progress;
  BadgeManager badges;
  CelebrationManager celebrations;
  SaveGame save;
  std::unique_ptr<DailyQuestManager> manager = Make(save);
};

TEST_F(DailyQuestTest, TheFirstOpeningGrantsAndRecordsTheHeadStartInOneStep) {
  EXPECT_EQ(databases.listened, std::vector<std::string>{"Daily"});
  ASSERT_TRUE(manager->IsFirstTime());
  int resets = 0;
  const auto subscription = manager->DailyQuestsReset.Subscribe([&](bool) { ++resets; });
  EXPECT_TRUE(manager->ResetIfFirstTime());

  // Quests 1 to 3 are claimed, quest 4 can still be played today.
  const auto state = manager->State();
  EXPECT_EQ(state->CompletedQuestNumber, 3);
  EXPECT_FALSE(state->PendingReward);
  EXPECT_EQ(state->StartDayId, core::DateHelper::GetDayID());
  EXPECT_FALSE(manager->HasQuestBeenCompletedToday());
  EXPECT_EQ(save.Facade().Coins(), 10 + 20 + 30);
  EXPECT_EQ(save.Facade().GetAmount("PowerPieces"), 1);
  // They fly into the counter on the quest screen; nothing waits for a later celebration to show it.
  EXPECT_THAT(celebrations.Rewards(), ElementsAre());
  EXPECT_EQ(save.store->GetSettings<playerdata::PublicUserSettings>()->CompletedQuestNumber, 3);
  EXPECT_EQ(resets, 1);

  // Only once per save game: later openings and resets give nothing.
  EXPECT_FALSE(manager->ResetIfFirstTime());
  manager->ResetDailyQuests();
  EXPECT_FALSE(manager->ResetIfFirstTime());
  EXPECT_EQ(manager->GetCompletedQuestNumber(), 0);
  EXPECT_EQ(save.Facade().Coins(), 60);
}

TEST_F(DailyQuestTest, AClaimGrantsTheDaysItemsOnceAndMovesTheChainOn) {
  manager->ResetIfFirstTime();
  for (int quest = 3; quest < 5; ++quest) {
    manager->QuestLevelWasCompleted(false);
    EXPECT_TRUE(manager->HasQuestBeenCompletedToday());
    manager->ClaimPendingReward();
    manager->SkipWaiting();
  }
  // Day 5 is a chest: its coins and its booster.
  EXPECT_EQ(save.Facade().Coins(), 60 + 40 + 200);
  EXPECT_EQ(save.Facade().GetAmount("ColorDestroyer"), 1);
  EXPECT_THAT(manager->ClaimPendingReward(), IsEmpty());
  EXPECT_EQ(manager->GetCompletedQuestNumber(), 5);

  // The ticket of day 10 is an inventory item.
  manager->State()->CompletedQuestNumber = 9;
  manager->SkipPlaying();
  EXPECT_THAT(manager->ClaimPendingReward(),
              ElementsAre(economy::ItemAmount{"Coin", 100}, economy::ItemAmount{"TicketBronze", 1}));
  EXPECT_EQ(save.Facade().GetAmount("TicketBronze"), 1);
}

TEST_F(DailyQuestTest, TheDayArithmeticFollowsTheLocalCalendar) {
  manager->ResetIfFirstTime();
  // Quest 4 won on day 0, then five days away: 21 quests left in 20 days.
  manager->QuestLevelWasCompleted(false);
  manager->ClaimPendingReward();
  NextDays(5);
  EXPECT_EQ(manager->GetTodayId(), 5);
  EXPECT_EQ(manager->GetDaysLeft(), 20);
  EXPECT_EQ(manager->GetNumberOfUnavailableQuests(), 1);
  EXPECT_EQ(manager->GetNewNumberOfUnavailableQuests(), 1);
  EXPECT_EQ(manager->GetFurthestAvailableQuest(), 24);
  EXPECT_TRUE(manager->ShouldViewShowQuestAsAvailable(24));

  // Today's quest counts as one more out of reach until its claim.
  manager->QuestLevelWasCompleted(false);
  EXPECT_EQ(manager->GetNumberOfUnavailableQuests(), 2);
  manager->ClaimPendingReward();
  EXPECT_EQ(manager->GetNumberOfUnavailableQuests(), 1);
  EXPECT_EQ(manager->GetNewNumberOfUnavailableQuests(), 0);
  EXPECT_FALSE(manager->ShouldViewShowQuestAsAvailable(24));
  // Paying to skip the wait gives today back.
  manager->SkipWaiting();
  EXPECT_FALSE(manager->HasQuestBeenCompletedToday());
  EXPECT_EQ(manager->GetNumberOfUnavailableQuests(), 0);

  // The day ends at local midnight: 23:59:30 local is 22:59:30 in UTC.
  WallClock::Set(DateTime(2026, 3, 15, 22, 59, 30, DateTimeKind::Utc));
  EXPECT_EQ(manager->GetSecondsLeftToday(), 30);
  WallClock::Advance(TimeSpan::FromMinutes(1));
  EXPECT_EQ(manager->GetTodayId(), 6);

  // A clock set back before the start: a whole chain ahead, nothing done today.
  WallClock::Set(kStart.AddDays(-3));
  EXPECT_EQ(manager->GetDaysLeft(), 25);
  EXPECT_FALSE(manager->HasQuestBeenCompletedToday());
  EXPECT_EQ(manager->GetNumberOfUnavailableQuests(), 0);
}

TEST_F(DailyQuestTest, TheChainStartsAgainAfterItsDaysOrItsLastClaim) {
  manager->ResetIfFirstTime();
  NextDays(24);
  manager->EvaluateIfTimeToReset();
  EXPECT_EQ(manager->GetCompletedQuestNumber(), 3);
  NextDays(1);
  manager->EvaluateIfTimeToReset();
  EXPECT_EQ(manager->GetCompletedQuestNumber(), 0);
  EXPECT_EQ(manager->GetTodayId(), 0);

  manager->State()->CompletedQuestNumber = 24;
  manager->SkipPlaying();
  manager->ClaimPendingReward();
  EXPECT_EQ(manager->GetCompletedQuestNumber(), 25);
  manager->EvaluateIfTimeToReset();
  EXPECT_EQ(manager->GetCompletedQuestNumber(), 0);
  EXPECT_FALSE(manager->HasPendingReward());
}

// A reward that waits when the chain runs out is claimed before the chain starts again, however late the screen opens.
TEST_F(DailyQuestTest, ARewardPendingAtTheChainsEndIsClaimedBeforeItStartsAgain) {
  const struct {
    bool skipBought;
    int daysLate;
  } cases[] = {{false, 1}, {true, 1}, {false, 40}};
  for (const auto& late : cases) {
    SCOPED_TRACE(testing::Message() << "skip " << late.skipBought << ", " << late.daysLate << " days late");
    manager->ResetDailyQuests();
    manager->State()->CompletedQuestNumber = 3;
    const int start = manager->State()->StartDayId;
    NextDays(24);
    if (late.skipBought) {
      manager->SkipPlaying();
    } else {
      manager->QuestLevelWasCompleted(false);
    }
    NextDays(late.daysLate);
    const int coins = save.Facade().Coins();

    manager->EvaluateIfTimeToReset();
    EXPECT_TRUE(manager->HasPendingReward());
    EXPECT_EQ(manager->State()->StartDayId, start);
    EXPECT_THAT(manager->ClaimPendingReward(), ElementsAre(economy::ItemAmount{"Coin", 40}));
    EXPECT_EQ(save.Facade().Coins(), coins + 40);

    // The rebuild after the claim starts the new chain.
    manager->EvaluateIfTimeToReset();
    EXPECT_EQ(manager->GetCompletedQuestNumber(), 0);
    EXPECT_EQ(manager->GetTodayId(), 0);
    EXPECT_FALSE(manager->HasPendingReward());
  }
}

TEST_F(DailyQuestTest, ItIsInUseWithTwentyFiveDaysAndReadyAboveTheRequiredLevel) {
  progress.unlocked = 9;
  EXPECT_TRUE(manager->IsInUse());
  EXPECT_FALSE(manager->IsReadyToPlay());
  progress.unlocked = 10;
  EXPECT_TRUE(manager->IsReadyToPlay());
  for (const DailyQuestConfig& config : {Chain(24), Chain(26), DailyQuestConfig{.InUse = false}}) {
    configuration.SetConfig(config);
    EXPECT_FALSE(manager->IsInUse());
    EXPECT_FALSE(manager->IsReadyToPlay());
    EXPECT_FALSE(manager->WantAttention());
    EXPECT_FALSE(manager->ResetIfFirstTime());
  }
  EXPECT_THROW(manager->GetDailyQuestInfo(0), ArgumentError);
  configuration.SetConfig(Chain());
  EXPECT_EQ(manager->GetDailyQuestInfo(24).Coins, 250);
  EXPECT_THROW(manager->GetDailyQuestInfo(25), ArgumentError);
  EXPECT_THROW(manager->GetDailyQuestInfo(-1), ArgumentError);
}

TEST_F(DailyQuestTest, TheBadgeRisesAtEachTurnToWantingAttention) {
  manager->ResetIfFirstTime();
  int raised = 0;
  const auto subscription = badges.BadgeStateChanged.Subscribe([&](std::string_view, int amount) { raised += amount; });
  const auto mapAppears = [&] { events->Emit(puzzle::GameEventType::MapViewWillAppear); };
  mapAppears();
  mapAppears();
  EXPECT_EQ(raised, 1);
  badges.ClearBadge(BadgeManager::DAILY_QUESTLEVEL_READY_TO_PLAY);
  events->Emit(puzzle::GameEventType::LevelComplete);
  EXPECT_EQ(raised, 1);
  // Done for today and claimed: no attention; the next day wants it again.
  manager->QuestLevelWasCompleted(false);
  manager->ClaimPendingReward();
  mapAppears();
  EXPECT_EQ(badges.GetBadgeAmount(BadgeManager::DAILY_QUESTLEVEL_READY_TO_PLAY), 0);
  NextDays(1);
  mapAppears();
  EXPECT_EQ(raised, 2);
  // The badges outlive the manager.
  EXPECT_EQ(BadgeManager().GetBadgeAmount(BadgeManager::DAILY_QUESTLEVEL_READY_TO_PLAY), 1);
}

TEST_F(DailyQuestTest, StoredBadgesAndFriendsReadWhatIsThereAndNothingElse) {
  const struct {
    const char* stored;
    int amount;
  } badgeCases[] = {{R"({"daily_questlevel_ready_to_play":2.7})", 2},
                    {"[1, 2]", 0},
                    {"not json", 0},
                    {"", 0},
                    {R"({"daily_questlevel_ready_to_play":"many"})", 0}};
  for (const auto& badgeCase : badgeCases) {
    QuorvelPlayerPrefs::SetSignedString(BadgeManager::kPersistKey, badgeCase.stored);
    EXPECT_EQ(BadgeManager().GetBadgeAmount(BadgeManager::DAILY_QUESTLEVEL_READY_TO_PLAY), badgeCase.amount)
        << badgeCase.stored;
  }
  // An edited text fails its signature.
  QuorvelPlayerPrefs::SetString(QuorvelPlayerPrefs::HashName(BadgeManager::kPersistKey), R"({"x":1})");
  EXPECT_EQ(BadgeManager().GetBadgeAmount("x"), 0);

  manager->SetPersistedFriendsCompletedQuest(std::map<std::string, int>{{"friend-1", 4}, {"friend-2", 12}});
  EXPECT_THAT(manager->PersistedFriendsCompletedQuest(), ElementsAre(Pair("friend-1", 4), Pair("friend-2", 12)));
  manager->SetPersistedFriendsCompletedQuest(std::nullopt);
  EXPECT_THAT(manager->PersistedFriendsCompletedQuest(), IsEmpty());
  for (const char* stored : {R"({"dqfo":"four"})", R"({"other":1})", "[]"}) {
    QuorvelPlayerPrefs::SetSignedString(DailyQuestManager::PREFS_FRIENDS_COMPLETED_QUEST, stored);
    EXPECT_THAT(manager->PersistedFriendsCompletedQuest(), IsEmpty()) << stored;
  }
}

TEST_F(DailyQuestTest, TheMergeKeepsTheCopyFurtherAlongARunningChain) {
  const int today = core::DateHelper::GetDayID();
  const auto chain = [](int startDay, int completed) {
    State state;
    state.StartDayId = startDay;
    state.CompletedQuestNumber = completed;
    state.LastCompletedQuestDayId = 2;
    return state;
  };
  const struct {
    const char* why;
    State local;
    State other;
    int expectedStart;
  } cases[] = {
      {"further along", chain(today - 3, 4), chain(today - 5, 7), today - 5},
      {"behind", chain(today - 3, 8), chain(today - 5, 7), today - 3},
      {"other over", chain(today - 3, 4), chain(today - 25, 20), today - 3},
      {"local over, other running", chain(today - 30, 20), chain(today - 2, 4), today - 2},
      {"both over", chain(today - 30, 20), chain(today - 26, 4), today - 30},
      {"other never started", chain(today - 30, 20), chain(-1, 0), today - 30},
  };
  for (const auto& merge : cases) {
    State merged = merge.local;
    merged.MergeFromOther(merge.other, nullptr);
    EXPECT_EQ(merged.StartDayId, merge.expectedStart) << merge.why;
    EXPECT_TRUE(merged.DataEqual(merge.expectedStart == merge.local.StartDayId ? merge.local : merge.other))
        << merge.why;
  }
}

TEST_F(DailyQuestTest, TheUnlockPopupBelongsToTheLevelAfterTheRequiredOne) {
  // The required index 9 is level 9 behind the gate at 5; index 10 unlocks after it.
  EXPECT_TRUE(manager->ShouldShowPopup(10));
  EXPECT_FALSE(manager->ShouldShowPopup(9));
  EXPECT_FALSE(manager->ShouldShowPopup(11));
  manager->SetDailyQuestUnlocked(true);
  EXPECT_FALSE(manager->ShouldShowPopup(10));
}

TEST_F(DailyQuestTest, APlayedQuestNeedsTheDailyDatabaseToHaveIt) {
  manager->ResetIfFirstTime();
  manager->PlayQuestLevel();
  EXPECT_FALSE(manager->PlayingDailyQuest);
}

TEST_F(DailyQuestTest, TheQuestDatabaseReadsAQuestAsWonOnceTheChainHasMovedPastIt) {
  ManagerRepository repository;
  repository.Register(std::shared_ptr<DailyQuestManager>(manager.get(), [](DailyQuestManager*) {}));
  DailyQuestLevelDatabase database;
  const auto read = [&](int quest) {
    const auto data = database.GetLevelData(true, database.GetLevel(quest));
    return std::pair(data->Stars(), data->Points());
  };
  manager->ResetIfFirstTime();
  manager->QuestLevelWasCompleted(false);
  // Quest 4 is won but not claimed: it still reads as to be played.
  EXPECT_EQ(read(2), std::pair(1, 1));
  EXPECT_EQ(read(3), std::pair(0, 0));
  manager->ClaimPendingReward();
  EXPECT_EQ(read(3), std::pair(1, 1));
  EXPECT_EQ(read(4), std::pair(0, 0));

  // Nothing is kept: a result set on the database is gone on the next read, and a reset clears every quest.
  database.GetLevelData(true, database.GetLevel(10))->SetStars(3);
  EXPECT_EQ(read(10), std::pair(0, 0));
  manager->ResetDailyQuests();
  EXPECT_EQ(read(0), std::pair(0, 0));
  EXPECT_EQ(database.GetPersistedKey(database.GetLevel(7)), "DummyEntryDailyQuest");
  EXPECT_EQ(database.GetLevel(7), progression::LevelProxy(progression::MapIdentifier::Daily, {7}));
}

// The head start and a claim, killed before and after their one frame: the next start has each reward once, or
// nothing granted and the chain not begun.
TEST_F(DailyQuestTest, AKillAroundTheHeadStartOrAClaimLeavesEachRewardOnceOrStillToCome) {
  struct Outcome {
    int coins;
    int completed;
    bool pending;
    bool operator==(const Outcome&) const = default;
  };
  const auto restartAfter = [&](bool commit, bool claim) {
    TemporaryFolder folder;
    PlayInAChildThatDies([&] {
      Preferences::Instance().Open(folder.path);
      {
        SaveGame game;
        auto quests = Make(game);
        quests->ResetIfFirstTime();
        CommittedFrame();
        if (claim) {
          quests->QuestLevelWasCompleted(false);
          CommittedFrame();
          quests->ClaimPendingReward();
        }
        if (commit) CommittedFrame();
      }
      _exit(0);
    });
    Preferences::Instance().Open(folder.path);
    Outcome outcome{};
    {
      SaveGame game;
      auto quests = Make(game);
      outcome = {game.Facade().Coins(), quests->GetCompletedQuestNumber(), quests->HasPendingReward()};
    }
    Preferences::Instance().Close();
    return outcome;
  };
  EXPECT_EQ(restartAfter(true, false), (Outcome{60, 3, false}));
  EXPECT_EQ(restartAfter(false, true), (Outcome{60, 3, true}));
  EXPECT_EQ(restartAfter(true, true), (Outcome{100, 4, false}));
}

}  // namespace
}  // namespace tobrin::features
