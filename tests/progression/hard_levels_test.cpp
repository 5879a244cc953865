/*
 * Tests the life of a hard-levels range: activation on refresh, the restart of its run when the
 * started view is seen, and its end by completion or expiry. A test wins levels to place the
 * player, applies ranges to the feature world, moves the server time and calls RefreshFeatures,
 * then reads the number of active features and the count of change events. Further tests cover the
 * handler's merging and metadata upgrades and the countdown text, which follows the wall clock
 * instead of the server time.
 */
#include <gtest/gtest.h>

#include "boot/fibers/fiber.h"
#include "hard_levels_world.h"
#include "progression/hard/hard_levels_system.h"
#include "progression/hard/hard_levels_timer.h"
#include "views/localization/l.h"
#include "views/localization/localization_system.h"

namespace tobrin::progression {
namespace {

using liveops::FeatureWorld;
using liveops::Record;

class HardLevelsTest : public HardLevelsWorld {
 protected:
  HardLevelsTest() {
    hardLevels->OnHardLevelsChanged.Add(&listener, [this] { ++changes; });
  }

  // Wins the levels before the given one, so the player stands on it unbeaten: 45 completes
  // indexes 0 to 43 and leaves index 44 as the farthest. This and Human() hold because the map has
  // no gates.
  void ReachHumanLevel(int human) {
    for (int index = 0; index < human - 1; ++index) Complete(index, 100, 1);
    manager->Save();
  }
  LevelProxy Human(int human) const { return Level(human - 1); }
  size_t Active() { return world.manager->GetActivatedFeatures(*handler).size(); }

  Object listener;
  int changes = 0;
};

TEST_F(HardLevelsTest, ARangeMakesItsLevelsHard) {
  ReachHumanLevel(45);
  // The second range covers the whole map but belongs to another context. It is activated too, yet
  // level 49 must stay normal.
  world.Apply({Range("r", 50, 60), Range("other", 1, 70, 0, 0, "daily")});
  activation->RefreshFeatures();
  ASSERT_EQ(Active(), 2u);
  // One refresh activates two ranges but raises a single change.
  EXPECT_EQ(changes, 1);
  for (const auto& [human, hard] :
       std::vector<std::pair<int, bool>>{{49, false}, {50, true}, {60, true}, {61, false}}) {
    EXPECT_EQ(hardLevels->IsLevelHard(Human(human)), hard) << human;
  }
  EXPECT_TRUE(activation->GetActivationDataForLevelInRange(Human(50), RangeMatchFilter::Start));
  EXPECT_FALSE(activation->GetActivationDataForLevelInRange(Human(51), RangeMatchFilter::Start));
  EXPECT_TRUE(activation->GetActivationDataForLevelInRange(Human(60), RangeMatchFilter::End));
  EXPECT_FALSE(activation->GetActivationDataForLevelInRange(LevelProxy::Invalid(), RangeMatchFilter::Any));

  // The difficulty of a level proxy comes through the registry, so the modifier has to be
  // registered before the range shows there.
  registry->Register(std::make_shared<HardLevelsLevelDifficultyModifier>(hardLevels));
  EXPECT_EQ(Human(55).GetLevelDifficulty(), LevelDifficulty::Hard);
}

TEST_F(HardLevelsTest, ARangeThePlayerHasPassedIsNotActivated) {
  // Human number 61 is the first one behind the range, whose end, 60, is still part of it.
  ReachHumanLevel(61);
  world.Apply({Range("r", 50, 60)});
  activation->RefreshFeatures();
  EXPECT_EQ(Active(), 0u);
  EXPECT_EQ(changes, 0);
}

TEST_F(HardLevelsTest, TheSilentPassEndsWhatThePlayerNeverReached) {
  ReachHumanLevel(10);
  world.Apply({Range("ends", 50, 60, FeatureWorld::kNow + 100)});
  activation->RefreshFeatures();
  ASSERT_EQ(Active(), 1u);
  world.manager->SetServerTime(FeatureWorld::kNow + 200);
  activation->RefreshFeatures();
  EXPECT_EQ(Active(), 0u);
  // One change for the activation and one for the end.
  EXPECT_EQ(changes, 2);
}

TEST_F(HardLevelsTest, TheSilentPassWaitsForARunThatHasNotStarted) {
  ReachHumanLevel(10);
  world.Apply({Range("long", 50, 60, FeatureWorld::kNow + 100000, 600)});
  activation->RefreshFeatures();
  ASSERT_EQ(Active(), 1u);
  // Its own run is over, but the schedule still has time, and the player has not seen it.
  world.manager->SetServerTime(FeatureWorld::kNow + 700);
  changes = 0;
  activation->RefreshFeatures();
  EXPECT_EQ(Active(), 1u);
  EXPECT_EQ(changes, 0);
}

TEST_F(HardLevelsTest, AnExpiredRangeBehindThePlayerEndsToo) {
  ReachHumanLevel(55);
  world.Apply({Range("passed", 50, 60, FeatureWorld::kNow + 100)});
  activation->RefreshFeatures();
  ASSERT_EQ(Active(), 1u);
  // The player wins past the range without the completed view, then the time runs out.
  ReachHumanLevel(65);
  world.manager->SetServerTime(FeatureWorld::kNow + 200);
  activation->RefreshFeatures();
  EXPECT_EQ(Active(), 0u);
  EXPECT_FALSE(hardLevels->IsLevelHard(Human(55)));
}

TEST_F(HardLevelsTest, SeeingTheStartedViewRestartsTheRun) {
  ReachHumanLevel(50);
  world.Apply({Range("r", 50, 60, 0, 600)});
  activation->RefreshFeatures();
  world.manager->SetServerTime(FeatureWorld::kNow + 500);
  // The run lasts 600 seconds and starts again here, at kNow + 500, so it now ends at kNow + 1100
  // instead of kNow + 600. That is why kNow + 1000 is still in time and kNow + 1200 is not.
  activation->MarkHardlLevelAsActivated(Human(52));
  const auto data = activation->GetActivationDataForLevelInRange(Human(52), RangeMatchFilter::Any);
  ASSERT_TRUE(data);
  EXPECT_TRUE(data->HasShowedStartedPopup());
  world.manager->SetServerTime(FeatureWorld::kNow + 1000);
  EXPECT_FALSE(activation->IsFeatureExpired(Human(52)));
  world.manager->SetServerTime(FeatureWorld::kNow + 1200);
  EXPECT_TRUE(activation->IsFeatureExpired(Human(52)));
  // Level 20 lies outside the range and so has no run that could expire, yet ShouldDeactivate also
  // answers true for it.
  EXPECT_TRUE(activation->ShouldDeactivate(Human(20)));
  EXPECT_FALSE(activation->IsFeatureExpired(Human(20)));
}

TEST_F(HardLevelsTest, EndingNeedsCompletionOrExpiry) {
  ReachHumanLevel(50);
  world.Apply({Range("r", 50, 60)});
  activation->RefreshFeatures();
  // The level is the range's end, so it is the state that is refused: a reminder is no reason to
  // end a range.
  EXPECT_THROW(activation->DeactivateHardLevels(Human(60), EventState::Reminder), InvalidOperationError);
  activation->DeactivateHardLevels(Human(55), EventState::Completed);  // not the range's end
  EXPECT_EQ(Active(), 1u);
  activation->DeactivateHardLevels(Human(60), EventState::Completed);
  EXPECT_EQ(Active(), 0u);
  activation->DeactivateHardLevels(Human(60), EventState::Expired);  // nothing left: nothing happens
}

TEST(HardLevelsHandlerTest, MergesAndUpgrades) {
  RegisterLevelTypes();
  FakeAnalytics analytics;
  auto collection = std::make_shared<LevelDatabaseCollection>(nullptr, analytics,
                                                              std::make_shared<LevelDifficultyModifiersRegistry>());
  collection->AddShippedDatabase(MakeDatabase("LLLGLLLLLLL"));
  HardLevelsFeatureHandler handler(collection);

  HardLevelsInstanceCustomData seen, unseen, merged;
  seen.ShowedStartedPopup = true;
  // The flag is set on one side only and must survive, or a player who has seen the started view
  // would count as not having seen it.
  handler.MergeFeatureInstanceStates(merged, &unseen, &seen);
  EXPECT_TRUE(merged.ShowedStartedPopup);

  Hashtable first;
  first.Set("indexFrom", 4);
  first.Set("indexTo", 9);
  Hashtable version1;
  version1.Set("levelDatabaseContext", "main");
  version1.Set("showInfoViews", true);
  // Version 1 holds a list of ranges by entry index. Version 2 keeps the first as a single range
  // with the same indexes, and version 3 turns these into human numbers, which skip gates.
  version1.Set("levelRanges", ArrayList{first});
  const Hashtable version2 = handler.UpgradeMetaData(version1, 1, 2).value();
  EXPECT_EQ(version2["LevelRange"]["IndexFrom"].AsInt(), 4);
  EXPECT_EQ(version2["LevelRange"]["IndexTo"].AsInt(), 9);
  const Hashtable version3 = handler.UpgradeMetaData(version2, 2, 3).value();
  EXPECT_EQ(version3["LevelRange"]["FromHumanNumber"].AsInt(), 4);  // entry 3 is a gate
  // Index 9 has nine levels up to and including itself: entries 0 to 9 are ten, less the gate at
  // 3.
  EXPECT_EQ(version3["LevelRange"]["ToHumanNumber"].AsInt(), 9);
  EXPECT_EQ(version3["LevelDatabaseContext"].AsString(), "main");
  // Metadata without the expected keys is refused, and so is a step beyond version 3.
  EXPECT_THROW((void)handler.UpgradeMetaData(Hashtable(), 1, 2), InvalidOperationError);
  EXPECT_THROW((void)handler.UpgradeMetaData(Hashtable(), 3, 4), InvalidOperationError);

  auto record = Record("r", "hard-levels", 0, 0);
  handler.FeatureRemovedFromDashboard(std::make_shared<liveops::ActivatedFeatureInstanceData>(
      std::make_shared<HardLevelsInstanceCustomData>(),
      std::make_shared<liveops::FeatureInstanceActivationData>(record, 0)));
  // The end was 0, which the ranges above use while staying active; 1 is a Unix time long past.
  EXPECT_EQ(record->EndUnixTime, 1);
}

TEST_F(HardLevelsTest, TheTimerCountsDownToTheEndAndThenSaysEnded) {
  views::LocalizationSystemBuilder::Build({});
  HardLevelsTimerController timers(activation, *manager);
  ReachHumanLevel(50);
  EXPECT_EQ(timers.TimeText(), "Ended");  // no range holds the level
  // Cut to whole seconds and set as the clock, so that the time left is exactly two days and one
  // hour, 176400 seconds.
  const int64_t now = DateTime::UtcNow().ToUnixSeconds();
  WallClock::Set(DateTime::FromUnixSeconds(static_cast<double>(now)));
  world.Apply({Range("r", 50, 60, now + 2 * 86400 + 3600)});
  activation->RefreshFeatures();
  EXPECT_EQ(timers.TimeText(), views::L::FormatSecondsAsColumnSeparated(
                                   2 * 86400 + 3600, "Ended", views::TimeFormatOptions::DetailedDaysFormatting));
  EXPECT_NE(timers.TimeText(), "Ended");
  // At the very second of the end the text already says so.
  WallClock::Set(DateTime::FromUnixSeconds(static_cast<double>(now + 2 * 86400 + 3600)));
  EXPECT_EQ(timers.TimeText(), "Ended");
  WallClock::Reset();
}

}  // namespace
}  // namespace tobrin::progression
