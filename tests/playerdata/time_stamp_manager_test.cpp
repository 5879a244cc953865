/*
 * Drives a TimeStampManager by hand, with a wall clock the tests set and ticks they pass in, and
 * collects the names of finished countdowns in `done`. Time can reach a countdown through a tick
 * or through the clock, and the tests move one, the other or both. A second manager may not exist
 * beside the first, so the restart tests destroy the fixture's manager before they build the next.
 */
#include "playerdata/timing/time_stamp_manager.h"

#include <gmock/gmock.h>

#include "fixtures/base/throws_with.h"
#include "fixtures/engine/frames.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::playerdata {
namespace {

using testing::ElementsAre;

struct TimeStampManagerTest : testing::Test {
  // The member initialisers run before this body, so the manager already exists when the clock is
  // set. The countdowns are created later and start from the set time.
  TimeStampManagerTest() { WallClock::Set(DateTime(2040, 1, 1)); }
  // Puts the clock back, so that the set date does not leak into other tests.
  ~TimeStampManagerTest() override { WallClock::Reset(); }

  std::unique_ptr<TimeStampManager> manager = std::make_unique<TimeStampManager>();
  std::vector<std::string> done;
  // Declared last because it uses `manager` and its callback writes to `done`. Members are
  // destroyed in reverse order, so it goes first.
  Subscription listening = manager->TimeDone.Subscribe([this](const std::string& name) { done.push_back(name); });
};

TEST_F(TimeStampManagerTest, ACountdownRunsOutOnceAndIsGoneATickLater) {
  manager->CreateTimeStamp("now", 0);
  manager->CreateTimeStamp("lives", 60);
  manager->Tick(0.5);
  EXPECT_THAT(done, ElementsAre("now"));
  EXPECT_TRUE(manager->TimeStampExist("now"));  // marked, and still answering
  manager->Tick(0.5);
  EXPECT_FALSE(manager->TimeStampExist("now"));
  EXPECT_EQ(manager->GetTimeLeftInSeconds("now"), 0);
  EXPECT_EQ(manager->GetTimeDuration("lives"), 60);
  EXPECT_THAT(done, ElementsAre("now"));
}

TEST_F(TimeStampManagerTest, SettingTheClockBackGivesNoTimeBack) {
  manager->CreateTimeStamp("lives", 600);
  WallClock::Advance(TimeSpan::FromSeconds(100));
  manager->Tick(100);
  WallClock::Advance(TimeSpan::FromSeconds(-3600));
  // The 100 seconds come in by clock and by tick but count once, and moving the clock back an hour
  // does not reduce them.
  EXPECT_EQ(manager->GetTimePassedInSeconds("lives"), 100);
  WallClock::Advance(TimeSpan::FromSeconds(3600 + 400));
  // The clock now stands 100 - 3600 + 4000 = 500 seconds after the start, which leaves 100 of the
  // 600.
  EXPECT_EQ(manager->GetTimeLeftInSeconds("lives"), 100);
}

TEST_F(TimeStampManagerTest, AListenerMayStartTheSameCountdownAgain) {
  const Subscription again = manager->TimeDone.Subscribe([this](const std::string& name) {
    // The size check restarts the countdown for the first completion and not for later ones.
    if (done.size() == 1) manager->CreateTimeStamp(name, 30);
  });
  manager->CreateTimeStamp("lives", 1);
  WallClock::Advance(TimeSpan::FromSeconds(1));
  manager->Tick(1);
  // This is the tick that removes a finished countdown, so it shows that the restarted one is not
  // removed in its place.
  manager->Tick(0.5);
  EXPECT_TRUE(manager->TimeStampExist("lives"));
  EXPECT_EQ(manager->GetTimeLeftInSeconds("lives"), 30);
}

TEST_F(TimeStampManagerTest, CountdownsAndTheRepairSurviveARestart) {
  manager->CreateTimeStamp("lives", 120);
  manager->Tick(30);
  manager->PerformSaveIfNeeded();
  listening.Cancel();
  // Must come before `restarted` is built, as a manager that is still alive makes the next
  // constructor throw.
  manager.reset();
  EXPECT_TRUE(QuorvelPlayerPrefs::GetBool(TimeStampManager::kRepairFlagKey));
  TimeStampManager restarted;
  EXPECT_EQ(restarted.GetTimePassedInSeconds("lives"), 30);
  EXPECT_THAT([] { TimeStampManager second; }, ThrowsWith<InvalidOperationError>("SingleInstance already initialized"));
}

TEST_F(TimeStampManagerTest, TheLoopTicksTwiceASecondAndEndsWithTheManager) {
  manager->CreateTimeStamp("short", 1);
  manager->BeginUpdateLoop();
  StepUntil(
      [&] {
        // The condition also moves the clock, by one sixtieth of a second per call.
        WallClock::Advance(TimeSpan::FromSeconds(1.0 / 60));
        return !done.empty();
      },
      3);
  EXPECT_THAT(done, ElementsAre("short"));

  // Its loop goes with it: the frames after touch nothing that is gone (which the address sanitiser would see), and
  // the manager of the next start finds none running.
  manager->CreateTimeStamp("long", 60);
  listening.Cancel();
  manager.reset();
  StepSeconds(2);
  const TimeStampManager next;
  EXPECT_EQ(next.GetTimePassedInSeconds("long"), 0);
}

}  // namespace
}  // namespace tobrin::playerdata
