/*
 * Checks the timers, the install time and the time travel label under a wall clock that the tests
 * move by hand. Restart builds a new tracker over the same preferences, so what it knows
 * afterwards has come from storage. Pass moves the clock and then runs frames, in which expired
 * timers are announced and collected in order.
 */
#include <gmock/gmock.h>

#include "base/json.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "fixtures/platform/fakes.h"
#include "platform/debugging/time_travel_view.h"
#include "platform/storage/player_prefs.h"
#include "platform/time/time_systems.h"

namespace tobrin::platform {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class TimeTest : public testing::Test {
 protected:
  TimeTest() { WallClock::Set(DateTime(2040, 1, 1)); }
  ~TimeTest() override { WallClock::Reset(); }

  void Restart() {
    tracker = TimeTrackingSystemBuilder::Build(lifeCycle).timeTracker;
    // The listener is attached before the boot event, so that no expiry announced from then on is
    // missed. Assigning it also ends the subscription to the previous tracker.
    listening =
        tracker->TimerExpired.Subscribe([this](const auto& timer) { expired.push_back(timer->GetIdentifier()); });
    lifeCycle.BootWasCompleted();
  }

  static void Pass(int seconds) {
    WallClock::Advance(TimeSpan::FromSeconds(seconds));
    StepFrames(2);
  }

  int TimeLeft(std::string_view identifier) const { return tracker->GetTimer(identifier)->GetTimeLeftInSeconds(); }

  FreshPreferences freshPreferences;
  ApplicationLifeCycleEvents lifeCycle;
  std::shared_ptr<ITimeTracker> tracker;
  Subscription listening;
  std::vector<std::string> expired;
};

TEST_F(TimeTest, TimersRunOnAcrossRestartsAndExpireOnceInOrder) {
  Restart();
  tracker->AddTimer("b", 5);
  tracker->AddTimer("a", 60);
  // This replaces the first b: its 5 seconds would have run out during the 59 below.
  tracker->AddTimer("b", 60);
  tracker->AddTimer("watch", ITimeTracker::kNeverExpires);
  tracker->AddTimer("removed", 1);
  tracker->RemoveTimer(tracker->GetTimer("removed"));
  tracker->RemoveTimer(nullptr);
  Restart();

  Pass(59);
  EXPECT_EQ(TimeLeft("a"), 1);
  EXPECT_THAT(expired, IsEmpty());
  Pass(1);
  Restart();
  // After another restart and a very long time, a and b must not be announced a second time. The
  // watch has then run for 59 + 1 + 1,000,000,000 seconds.
  Pass(1'000'000'000);
  EXPECT_THAT(expired, ElementsAre("a", "b"));
  EXPECT_EQ(tracker->GetTimer("watch")->GetTimePassedInSeconds(), 1'000'000'060);
}

TEST_F(TimeTest, AListenerCanStartItsTimerAgain) {
  Restart();
  // The listener adds a timer under the same name while the expired one is being announced. The
  // new one must survive that and be saved, as the restart below shows.
  const Subscription again = tracker->TimerExpired.Subscribe([&](const auto&) { tracker->AddTimer("life", 10); });
  tracker->AddTimer("life", 10);
  Pass(10);
  Restart();
  EXPECT_EQ(TimeLeft("life"), 10);
}

TEST_F(TimeTest, AClockSetBackRestartsTimersWhichThenStillFire) {
  Restart();
  tracker->AddTimer("life", 60);
  Pass(30);
  // The start now lies almost a day in the future. Instead of waiting for the clock to catch up,
  // the timer begins again with its full 60 seconds, not with the 30 that were left.
  Pass(-86400);
  lifeCycle.ApplicationWillEnterForeground.Raise();
  Pass(59);
  EXPECT_EQ(TimeLeft("life"), 1);
  Pass(1);
  EXPECT_THAT(expired, ElementsAre("life"));
}

TEST_F(TimeTest, OldTimeStampsAreTakenOverButForTheOneStillInUse) {
  Restart();
  tracker->AddTimer("taken", 7);
  // The stamp began 60 seconds before the fixture's time and runs for 100, which leaves the 40
  // expected below.
  const Hashtable stamp{{"ts", "2039-12-31 23:59:00"}, {"du", 100}, {"do", false}, {"sp", 1.5}};
  const Hashtable stamps{
      {"old", stamp}, {"taken", stamp}, {"bad", Hashtable{{"ts", "?"}}}, {"TournamentManagerLivesTimeStamp", stamp}};
  QuorvelPlayerPrefs::SetSignedString("PersistedTimeStampManager", WriteJson(Hashtable{{"timeStamps", stamps}}));
  Restart();

  EXPECT_EQ(TimeLeft("old"), 40);
  // A timer that already runs under the name wins over the old stamp.
  EXPECT_EQ(TimeLeft("taken"), 7);
  EXPECT_FALSE(tracker->HasTimer("TournamentManagerLivesTimeStamp"));
  // The stamps taken over and the unreadable one are gone from the old entry; the one still in use
  // stays there unchanged.
  EXPECT_EQ(ParseJson(QuorvelPlayerPrefs::GetSignedString("PersistedTimeStampManager"))["timeStamps"],
            JsonValue(Hashtable{{"TournamentManagerLivesTimeStamp", stamp}}));
}

TEST_F(TimeTest, TheInstallTimeIsTheEarliestKnownAtTheFirstStart) {
  const auto seconds = [] {
    return InstallTimeTrackingSystemBuilder::Build().installTime->GetSecondsSinceFirstInstall();
  };
  QuorvelPlayerPrefs::SetSignedString("FeatureManagerFirstInstallTime", "2039-12-31 23:59:00");
  QuorvelPlayerPrefs::SetSignedString("AdProviderManagerFirstInstallTime", "2039-12-31 23:00:00");
  // The earlier of the two stored times counts, one hour ago and not one minute.
  EXPECT_EQ(seconds(), 3600);
  Pass(-4000);
  // The install time is fixed by the first build, so a clock set back gives 3600 - 4000, a
  // negative number that is not cut off at zero.
  EXPECT_EQ(seconds(), -400);
}

TEST_F(TimeTest, TheTimeTravelLabelKeepsTheFirstOffsetUntilTheClocksAgree) {
  struct View : ITimeTravelView {
    void SetDrawing(bool draw) override { calls.push_back(draw ? "on" : "off"); }
    void SetOffset(int64_t offset) override { calls.push_back(SimpleTimeTravelView::FormatOffset(offset)); }
    std::vector<std::string> calls;
  } view;
  struct : ICloudResponseEvents {
  } responses;
  const ClockAt wallClock(DateTime(2030, 1, 1));
  const QuorvelDateTime clock;
  TimeChecker checker({60'000}, responses, clock);
  TimeTravelViewController controller(view, checker);
  controller.Register();

  // The limit is 60 seconds and exclusive: 59 shows nothing, 61 shows 1 m, and 7200 leaves that
  // label as it is. The first 0 hides it and the second does nothing. Then -5400 is cut to -1 h,
  // exactly 60 hides the label again, and 40 days show it once more.
  for (const int ahead : {59, 61, 7200, 0, 0, -5400, 60, 40 * 86400}) {
    responses.ServerTimeUpdated.Raise(clock.UtcNow().ToUnixSeconds() - ahead);
  }
  EXPECT_THAT(view.calls, ElementsAre("1 m", "on", "off", "-1 h", "on", "off", "40 d", "on"));
}

}  // namespace
}  // namespace tobrin::platform
