/*
 * Tests the hot streak's manager, its map popups and its bonus display against a FeatureWorld,
 * which supplies the feature manager, the server time and the analytics log. The provider fake
 * supplies the config and the player's level, and counts saves and shown views. Most tests start
 * the device's own streak with StartLocal, change it by wins or a loss, and check the progress,
 * tiers and logged events. A streak whose time is over ends only at FadeToBlack, so tests of an
 * ending move the clock first and then fade.
 */
#include "features/streaks/hot_streak.h"

#include <gmock/gmock.h>

#include "features/streaks/hot_streak_views.h"
#include "features/types.h"
#include "fixtures/engine/frames.h"
#include "liveops/feature_world.h"
#include "views/localization/localization_system.h"

namespace tobrin::features {
namespace {

using liveops::FeatureWorld;

// Tiers at 1, 3 and 6 wins, so MaxWins is 6 and the gaps between tiers differ in size. The fill
// tests depend on these numbers.
HotStreakConfig ShippedLikeConfig() {
  HotStreakConfig config;
  config.FeatureEnabled = true;
  config.LevelRequiredLocal = 10;
  config.LevelRequiredGlobal = 12;
  // Two days in seconds; tests that end the local streak set the time ten seconds past this.
  config.MaxPlayTimeDurationLocal = 2 * 86400;
  config.HotStreakType = "Boosters";
  config.Tiers = {{.RequiredWins = 1, .Bonuses = {{"PowerPieces", 1}}},
                  {.RequiredWins = 3, .Bonuses = {{"PowerPieces", 1}, {"ExtraMoves", 1}}},
                  {.RequiredWins = 6, .Bonuses = {{"PowerPieces", 2}, {"ExtraMoves", 1}}}};
  return config;
}

// The game as the streak sees it: how far the player is, and what the views showed.
struct Provider final : IHotStreakProvider {
  // Hands out the same object that tests edit, so switching FeatureEnabled or replacing the tiers
  // reaches a manager that already exists.
  std::shared_ptr<const HotStreakConfig> Config() const override { return config; }
  std::string GetTextForNotification(std::chrono::seconds timeLeft,
                                     const liveops::ActivatedFeatureInstanceData&) const override {
    return HotStreakNotificationText(timeLeft);
  }
  // Counts the call and ends at once, so waiting for the view does not hold up a popup or
  // RunToEnd.
  Routine ShowProgressViewAndWait() override {
    ++viewsShown;
    co_return;
  }
  int FarthestUnlockedLevelHumanNumber() const override { return farthest; }
  void SaveLocalSettings() override { ++saves; }

  std::shared_ptr<HotStreakConfig> config = std::make_shared<HotStreakConfig>(ShippedLikeConfig());
  // Just enough for the local streak, which needs 10, and too low for the scheduled one, which
  // needs 12.
  int farthest = 10;
  int viewsShown = 0;
  int saves = 0;
};

class HotStreakTest : public testing::Test {
 protected:
  HotStreakTest() {
    RegisterFeaturesTypes(TypeRegistry::Global());
    views::LocalizationSystemBuilder::Build({});
    // The feature manager and the analytics are passed as raw pointers into world, so world has to
    // outlive this manager.
    manager = std::make_shared<HotStreakManager>(world.manager.get(), provider, &world.game.analytics);
    world.manager->RegisterFeatureHandler(manager);
  }

  // Needs a level of at least 10 and no earlier local streak. A failed ASSERT leaves only this
  // helper, and the calling test carries on.
  void StartLocal() {
    ASSERT_TRUE(manager->ShouldActiveLocalHotStreak());
    // True starts the device's own streak, false takes one from the schedule.
    manager->ActivateHotStreak(true);
    ASSERT_TRUE(manager->IsHotStreakActive());
  }
  // Adds wins to those already counted. The level numbers start again from 10 at each call.
  void Win(int times) {
    for (int i = 0; i < times; ++i) manager->IncreaseProgress(10 + i);
  }
  // Takes the first popup queued; at() throws if the flow is empty, so check AnythingToShow
  // beforehand.
  Routine Run(views::PopupFlow& flow) { return flow.GetPopups().at(0); }

  // First made and last gone: each test starts from a new device's store.
  FreshPreferences freshPreferences;
  FeatureWorld world;
  std::shared_ptr<Provider> provider = std::make_shared<Provider>();
  std::shared_ptr<HotStreakManager> manager;
};

TEST_F(HotStreakTest, WinsReachTheTiersAndEachTierTakesAnEqualShareOfTheBar) {
  StartLocal();
  struct Case {
    int wins, tier;
    float fill;
    size_t bonuses;
  };
  int won = 0;
  // Each of the three tiers owns a third of the bar, filled evenly between its neighbours. Two
  // wins lie halfway from 1 to 3: 1/3 + 1/2 * 1/3. Four wins lie a third of the way from 3 to 6:
  // 2/3 + 1/3 * 1/3 = 7/9. Nine wins stay at 1.
  for (const Case& row : {Case{0, -1, 0, 0}, Case{1, 0, 1.F / 3, 1}, Case{2, 0, 1.F / 3 + 1.F / 6, 1},
                          Case{4, 1, 7.F / 9, 2}, Case{6, 2, 1, 2}, Case{9, 2, 1, 2}}) {
    // Progress is cumulative, so only the difference to the previous row is played.
    Win(row.wins - won);
    won = row.wins;
    SCOPED_TRACE(row.wins);
    EXPECT_EQ(manager->Progress(), row.wins);
    EXPECT_EQ(manager->CurrentTierIndex(), row.tier);
    EXPECT_NEAR(manager->CalculateProgressAsPercentage(), row.fill, 1e-5);
    EXPECT_EQ(manager->GetBonusForTier(manager->CurrentTierIndex()).size(), row.bonuses);
  }
  EXPECT_EQ(manager->MaxWins(), 6);
  // -1 is the index before the first tier and 3 is one past the last; both give an empty list
  // instead of reading outside the tiers.
  EXPECT_TRUE(manager->GetBonusForTier(-1).empty());
  EXPECT_TRUE(manager->GetBonusForTier(3).empty());
  // Every counted win is logged, with the tier reached after it.
  const auto logged = world.game.analytics.Logged<HotStreakTierReached>();
  ASSERT_EQ(logged.size(), 9U);
  // The log counts tiers from 1, so index 0 is logged as 1 and index 2 as 3. Wins past the sixth
  // are still logged.
  EXPECT_EQ(logged.at(0).TierReached.value(), 1);
  EXPECT_EQ(logged.at(8).TierReached.value(), 3);
}

TEST_F(HotStreakTest, OnlyWinsUpToTheLastTierAskForTheProgressView) {
  StartLocal();
  Win(6);
  EXPECT_TRUE(manager->ProgressChanged());
  // Showing the view marks the current progress as seen, which clears ProgressChanged.
  RunToEnd(manager->ShowProgressViewAndWait());
  EXPECT_FALSE(manager->ProgressChanged());
  Win(1);
  EXPECT_FALSE(manager->ProgressChanged()) << "a seventh win moves nothing that the view shows";
  EXPECT_EQ(manager->Progress(), 7);
}

TEST_F(HotStreakTest, ALossLogsTheStreakAndPutsItBackToNothing) {
  StartLocal();
  Win(3);
  // Clears the change left by the wins, so the one checked below can come only from the loss.
  RunToEnd(manager->ShowProgressViewAndWait());
  manager->ResetProgress(14);
  EXPECT_EQ(manager->Progress(), 0);
  EXPECT_TRUE(manager->ProgressChanged()) << "the next arrival shows that the streak was lost";
  RunToEnd(manager->ShowProgressViewAndWait());
  // A loss at zero is still logged, with length and tier 0, but it changes nothing that the view
  // would need to show.
  manager->ResetProgress(15);
  EXPECT_FALSE(manager->ProgressChanged());
  const auto lost = world.game.analytics.Logged<HotStreakLost>();
  ASSERT_EQ(lost.size(), 2U);
  EXPECT_EQ(lost.at(0).StreakLength.value(), 3);
  // Three wins reach the second tier, index 1, logged as 2. The event holds the values from before
  // the reset.
  EXPECT_EQ(lost.at(0).TierReached.value(), 2);
  EXPECT_EQ(lost.at(0).LevelMapNumber.value(), 14);
  EXPECT_EQ(lost.at(1).StreakLength.value(), 0);
  EXPECT_EQ(lost.at(1).TierReached.value(), 0);
}

TEST_F(HotStreakTest, TheFirstStreakIsTheDevicesOwnAndTheScheduleOnlyComesAfterIt) {
  world.Apply({liveops::Record("hot-streak-0", "hot-streak", FeatureWorld::kNow - 3600, FeatureWorld::kNow + 3 * 86400,
                               2 * 86400, 0, 2)});
  // One level short of the 10 that the local streak needs.
  provider->farthest = 9;
  EXPECT_FALSE(manager->ShouldActiveLocalHotStreak());
  EXPECT_FALSE(manager->ShouldActivateHotStreak()) << "nothing scheduled before the player's own streak";
  // Meets the scheduled streak's requirement as well, so after the local one ends, level no longer
  // stands in the way.
  provider->farthest = 12;
  StartLocal();
  EXPECT_TRUE(manager->IsLocalFeature());
  EXPECT_EQ(manager->GetTiers().size(), 3U);
  EXPECT_GE(provider->saves, 1) << "the flag is saved with the instance";
  // Its two days over, it ends at the next fade, and from then on only the schedule's are taken.
  world.manager->SetServerTime(FeatureWorld::kNow + 2 * 86400 + 10);
  manager->FadeToBlack();
  EXPECT_FALSE(manager->IsHotStreakActive());
  // The flag that a local streak was ever started outlasts the instance; without it the device's
  // own streak could begin again.
  EXPECT_FALSE(manager->ShouldActiveLocalHotStreak());
  EXPECT_TRUE(manager->ShouldActivateHotStreak());
  manager->ActivateHotStreak(false);
  EXPECT_TRUE(manager->IsHotStreakActive());
  EXPECT_FALSE(manager->IsLocalFeature());
  EXPECT_EQ(manager->Progress(), 0) << "a new streak starts from nothing";
}

TEST_F(HotStreakTest, SwitchedOffAStoredStreakReadsAsNothingAndShowsNoPopup) {
  StartLocal();
  Win(4);
  provider->config->FeatureEnabled = false;
  EXPECT_FALSE(manager->IsHotStreakActive());
  EXPECT_EQ(manager->Progress(), 0);
  EXPECT_TRUE(manager->GetBonusForTier(manager->CurrentTierIndex()).empty());
  // While switched off, neither a win nor a loss may touch the stored count: 4 must become neither
  // 5 nor 0.
  manager->IncreaseProgress(20);
  manager->ResetProgress(20);
  provider->config->FeatureEnabled = true;
  EXPECT_EQ(manager->Progress(), 4) << "the stored count waits for the switch";

  provider->config->FeatureEnabled = false;
  HotStreakStartPopup start(manager);
  HotStreakProgressPopup progress(manager);
  HotStreakSessionPopup session(manager);
  // The stored streak is still there, so each popup has to look at the switch before it queues
  // anything.
  for (views::IMapPopup* popup : std::initializer_list<views::IMapPopup*>{&start, &progress, &session}) {
    views::PopupFlow flow(*popup);
    popup->TryShowPopup(10, flow);
    EXPECT_FALSE(flow.AnythingToShow());
  }
}

TEST_F(HotStreakTest, TheMapsPopupsStartTheStreakShowItsMovesAndGreetEachVisit) {
  HotStreakStartPopup start(manager);
  HotStreakProgressPopup progress(manager);
  HotStreakSessionPopup session(manager);
  views::PopupFlow starting(start);
  start.TryShowPopup(10, starting);
  ASSERT_TRUE(starting.AnythingToShow());
  // Running the queued popup both activates the streak and shows the progress view once. The
  // progress popup therefore has nothing to show until the next win.
  RunToEnd(Run(starting));
  EXPECT_TRUE(manager->IsHotStreakActive());
  EXPECT_EQ(provider->viewsShown, 1);

  views::PopupFlow again(start);
  start.TryShowPopup(10, again);
  EXPECT_FALSE(again.AnythingToShow()) << "a running streak does not start again";
  views::PopupFlow unchanged(progress);
  progress.TryShowPopup(10, unchanged);
  EXPECT_FALSE(unchanged.AnythingToShow());
  Win(1);
  views::PopupFlow moved(progress);
  progress.TryShowPopup(10, moved);
  EXPECT_TRUE(moved.AnythingToShow());
  views::PopupFlow visit(session);
  session.TryShowPopup(10, visit);
  EXPECT_TRUE(visit.AnythingToShow());
}

TEST_F(HotStreakTest, MergesKeepTheLongerStreakAndTheFlagOfEitherSide) {
  HotStreakInstanceCustomData device, cloud, merged;
  device.Progress = 2;
  cloud.Progress = 5;
  // The result goes into the first argument, and the longer streak wins: 5 over 2. A null side
  // means that only the other one has an instance, whose progress is then taken as it is.
  manager->MergeFeatureInstanceStates(merged, &device, &cloud);
  EXPECT_EQ(merged.Progress, 5);
  HotStreakInstanceCustomData alone;
  manager->MergeFeatureInstanceStates(alone, &device, nullptr);
  EXPECT_EQ(alone.Progress, 2);
  HotStreakTypeCustomData started, fresh, both;
  started.HasEverStartedLocalFeature = true;
  // The flag is set if either side has it, so a merge with a fresh device does not allow a second
  // local streak.
  manager->MergeFeatureTypeState(both, &fresh, &started);
  EXPECT_TRUE(both.HasEverStartedLocalFeature);
}

TEST_F(HotStreakTest, TiersOfEqualWinsFillTheBarWithoutDividingByNothing) {
  // The first two tiers are zero wins apart, the case where filling a tier's share by wins over
  // gap would divide by zero.
  provider->config->Tiers = {{.RequiredWins = 2}, {.RequiredWins = 2}, {.RequiredWins = 4}};
  StartLocal();
  Win(1);
  EXPECT_EQ(manager->CurrentTierIndex(), -1);
  // One of the two wins to the first tier: half of its third, 1/6.
  EXPECT_NEAR(manager->CalculateProgressAsPercentage(), 1.F / 6, 1e-5);
  Win(1);
  // The second win reaches both equal tiers at once, so the index jumps from -1 to 1 and two
  // thirds of the bar are full.
  EXPECT_EQ(manager->CurrentTierIndex(), 1);
  EXPECT_NEAR(manager->CalculateProgressAsPercentage(), 2.F / 3, 1e-5);
}

TEST_F(HotStreakTest, AScheduledRoundThatTheScheduleDropsEndsAtTheNextFade) {
  world.Apply({liveops::Record("hot-streak-0", "hot-streak", FeatureWorld::kNow - 3600, FeatureWorld::kNow + 3 * 86400,
                               2 * 86400, 0, 2)});
  StartLocal();
  // The local streak has to run out first, since the schedule's rounds are taken only after it.
  world.manager->SetServerTime(FeatureWorld::kNow + 2 * 86400 + 10);
  manager->FadeToBlack();
  manager->ActivateHotStreak(false);
  const liveops::InstancePtr instance = world.manager->GetActivatedFeature(*manager);
  ASSERT_TRUE(instance);
  // Starting the streaks may already have saved, so the removal is measured against this count.
  const int saves = provider->saves;
  // Removal saves but leaves the streak active; the next fade is what ends it.
  manager->FeatureRemovedFromDashboard(instance);
  EXPECT_EQ(provider->saves, saves + 1);
  EXPECT_TRUE(manager->IsHotStreakActive()) << "it ends at a fade, unseen";
  manager->FadeToBlack();
  EXPECT_FALSE(manager->IsHotStreakActive());
}

TEST_F(HotStreakTest, TheReminderCountsTheWholeHoursLeftAndAtLeastOne) {
  using std::chrono::minutes;
  // Part hours are dropped: 90 minutes give 1. Twenty minutes would give 0 and are raised to 1.
  for (const auto& [left, hours] : std::initializer_list<std::pair<std::chrono::seconds, std::string>>{
           {minutes(26 * 60), "26"}, {minutes(90), "1"}, {minutes(20), "1"}, {minutes(3 * 60), "3"}}) {
    EXPECT_EQ(HotStreakNotificationText(left), "Only " + hours + " hours left till Hot Streaks fizzles out!");
  }
}

TEST(HotStreakManagerTest, NeedsItsFeatureManagerAndProvider) {
  // The first call has a provider but no feature manager, the second the reverse, so each of the
  // two checks has to throw by itself.
  EXPECT_THROW(HotStreakManager(nullptr, std::make_shared<Provider>(), nullptr), ArgumentError);
  FeatureWorld world;
  EXPECT_THROW(HotStreakManager(world.manager.get(), nullptr, nullptr), ArgumentError);
}

// The shipped tiers at three and six wins hold the same two boosters, the later one two power pieces: each of its
// units stands on its own, where one "x 1" over one of each would tell the two tiers alike.
TEST(HotStreakBonus, ATiersBonusesShowTheAmountThatEachComesIn) {
  using Bonuses = std::vector<economy::ItemAmount>;
  const auto shown = [](const Bonuses& bonuses) {
    std::vector<std::string> text;
    // Flattens each shown bonus to its id and amount, so order, splitting and amounts are compared
    // together.
    for (const economy::ItemAmount& bonus : HotStreakBonus::ShownBonuses(bonuses)) {
      text.push_back(bonus.ItemId + " " + std::to_string(bonus.Amount));
    }
    return text;
  };
  using testing::ElementsAre;
  EXPECT_THAT(shown({{"PowerPieces", 1}}), ElementsAre("PowerPieces 1"));
  EXPECT_THAT(shown({{"PowerPieces", 1}, {"ExtraMoves", 1}}), ElementsAre("PowerPieces 1", "ExtraMoves 1"));
  // Amounts 2 and 1 differ, so the bonuses are split into three units of one, in their original
  // order.
  EXPECT_THAT(shown({{"PowerPieces", 2}, {"ExtraMoves", 1}}),
              ElementsAre("PowerPieces 1", "PowerPieces 1", "ExtraMoves 1"));
  // Equal amounts stay whole, because a single "x 3" is true of both bonuses.
  EXPECT_THAT(shown({{"PowerPieces", 3}, {"ExtraMoves", 3}}), ElementsAre("PowerPieces 3", "ExtraMoves 3"));
  EXPECT_TRUE(HotStreakBonus::OneAmount({{"PowerPieces", 3}, {"ExtraMoves", 3}}));
  EXPECT_FALSE(HotStreakBonus::OneAmount({{"PowerPieces", 2}, {"ExtraMoves", 1}}));
}

}  // namespace
}  // namespace tobrin::features
