#include "engine/system/application.h"

#include "engine/app/frame_pacer.h"
#include "engine/storage/preferences.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frame_fixture.h"

namespace tobrin {
namespace {

TEST(FramePacer, RunsSixtyStepsASecondOnAnyDisplay) {
  for (const int hertz : {24, 30, 50, 60, 75, 144, 240}) {
    FramePacer pacer;
    int steps = 0;
    for (int refresh = 0; refresh < 10 * hertz; ++refresh) steps += pacer.Advance(1.0 / hertz).steps;
    EXPECT_NEAR(steps, 600, 1) << hertz;
  }
}

TEST(FramePacer, IgnoresJitterAndDoesNotRaceAfterAStall) {
  FramePacer pacer;
  for (int refresh = 0; refresh < 100; ++refresh) {
    EXPECT_EQ(pacer.Advance(FramePacer::kStep + (refresh % 2 ? 0.002 : -0.002)).steps, 1);
  }
  const FramePacer::Due due = pacer.Advance(5);
  EXPECT_EQ(due.steps, 1);
  EXPECT_NEAR(due.secondsEach, 5, 0.01);
}

TEST(FramePacer, TakesTheFirstStepAtOnceAndTheNextAStepLater) {
  FramePacer pacer;
  EXPECT_EQ(pacer.Advance(0).steps, 1);
  EXPECT_EQ(pacer.Advance(0).steps, 0);
  EXPECT_NEAR(pacer.SecondsUntilDue(), FramePacer::kStep, 1e-9);
  EXPECT_EQ(pacer.Advance(FramePacer::kStep).steps, 1);
}

// Frames that show nothing new need not wait for the display, but the clock is not left behind for long.
TEST(FramePacer, StepsEarlyUpToFourStepsAheadWhichTheClockThenMakesUpFor) {
  FramePacer pacer;
  EXPECT_EQ(pacer.Advance(0).steps, 1);
  for (int early = 0; early < FramePacer::kMostStepsAtOnce; ++early) EXPECT_EQ(pacer.StepEarly().steps, 1) << early;
  EXPECT_EQ(pacer.StepEarly().steps, 0);
  EXPECT_EQ(pacer.Advance(FramePacer::kMostStepsAtOnce * FramePacer::kStep).steps, 0);
  EXPECT_EQ(pacer.Advance(FramePacer::kStep).steps, 1);
  EXPECT_EQ(pacer.Advance(FramePacer::kStep).steps, 1);
}

// The window asks the clock before each early step, while nothing new shows: the clock owes no steps then, and must not
// hand back the early ones as a negative count, which would let the game run ahead for as long as nothing new shows.
TEST(FramePacer, StaysAtMostFourStepsAheadWhenAskedBetweenEarlySteps) {
  FramePacer pacer;
  EXPECT_EQ(pacer.Advance(0).steps, 1);
  int early = 0;
  for (int turn = 0; turn < 20; ++turn) {
    const int due = pacer.Advance(0).steps;
    EXPECT_EQ(due, 0) << turn;
    if (due == 0) early += pacer.StepEarly().steps;
  }
  EXPECT_EQ(early, FramePacer::kMostStepsAtOnce);
  EXPECT_EQ(pacer.Advance(FramePacer::kMostStepsAtOnce * FramePacer::kStep).steps, 0);
  EXPECT_EQ(pacer.Advance(FramePacer::kStep).steps, 1);
}

using LifeCycle = FrameTest;

TEST_F(LifeCycle, SavesEachFrameAndWhatIsSetOnPauseAndQuit) {
  const TemporaryFolder folder;
  Preferences& preferences = Preferences::Instance();
  Application::OpenDataFolder(folder.path);
  preferences.SetInt("coins", 5);
  Step();
  EXPECT_FALSE(preferences.HasUnsavedChanges());

  const Subscription pause = Application::OnPause.Subscribe([&](bool paused) { preferences.SetInt("paused", paused); });
  const Subscription quit = Application::OnQuit.Subscribe([&] { preferences.SetInt("quit", 1); });
  Application::Shutdown();
  EXPECT_TRUE(Application::IsQuitting());
  EXPECT_TRUE(Application::IsPaused());
  Application::OpenDataFolder(folder.path);
  EXPECT_EQ(preferences.GetInt("coins") + preferences.GetInt("paused") + preferences.GetInt("quit"), 7);

  // The next game of the process, as the next test's, starts in the foreground without hearing of it.
  preferences.SetInt("paused", 5);
  Application::ForgetShutdown();
  EXPECT_FALSE(Application::IsQuitting());
  EXPECT_FALSE(Application::IsPaused());
  EXPECT_EQ(preferences.GetInt("paused"), 5);
  preferences.Close();
}

}  // namespace
}  // namespace tobrin
