/*
 * Covers what the app learns from its device: version numbers, system facts, returns to the
 * foreground, permissions and a stalled fade. SystemInfo and its helper ask the installed
 * ActivityPlugin and keep answers for the process, which is why some tests run in a new one.
 * ActivityTest installs a desktop activity backed by a temporary folder and plays the user by
 * pausing the application and answering sheets. Events and answers reach their listeners as frames
 * are stepped.
 */
#include <gmock/gmock.h>

#include "engine/overlay/system_overlay.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/engine/frames.h"
#include "platform/device/activity_android.h"
#include "platform/device/operating_system_version.h"
#include "platform/device/system_info.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/lifecycle/pause_data_persister.h"
#include "sdk/activity/desktop_activity.h"

namespace tobrin::platform {
namespace {

using Helper = SystemInfoHelper;

TEST(VersionTest, NamesCompareByNumber) {
  EXPECT_GT(VersionName("1.10"), VersionName("1.9.9"));
  // Missing parts count as 0 and a fourth part is ignored, so both sides are 1.2.0.
  EXPECT_EQ(VersionName("1.2"), VersionName("1.2.0.7"));
  EXPECT_EQ(VersionName("a.b.c").ToString(), "0.0.0");
}

TEST(VersionTest, TheHelperCountsFromBothEnds) {
  // Major is the first part, patch the last and minor the one before the last. In "1.4" the minor
  // therefore falls on the 1 again, giving 1.1 and patch 4, and in "7" the single part serves as
  // all three. A text that starts with a dot or is empty gives zeros.
  for (const auto& [text, expected] :
       {std::pair{"2.15.3", "2.15 3"}, {"1.4", "1.1 4"}, {"7", "7.7 7"}, {".5", "0.0 0"}, {"", "0.0 0"}}) {
    EXPECT_EQ(fmt::format("{} {}", Helper::ParseMajorAndMinorVersion(text), Helper::ParsePatchVersion(text)), expected);
  }
}

TEST(VersionTest, TheSystemsVersionHasThreeNumbersOrIsTheDefault) {
  // Missing numbers are filled with 0 and a fourth is cut off. A trailing dot, a number too large
  // for a 32-bit int or an unknown text gives the default 0.0.1 as a whole, not a partly read
  // version.
  for (const auto& [text, expected] : {std::pair{"Android OS 9 / API-28", "9.0.0"},
                                       {"Android OS 8.1.0.5 / API-27", "8.1.0"},
                                       {"Android OS 10. / API-29", "0.0.1"},
                                       {"Android OS 99999999999 / API-29", "0.0.1"},
                                       {"Something else", "0.0.1"}}) {
    EXPECT_EQ(ParseOperatingSystemVersion(PlatformType::Android, text).ToString(), expected) << text;
  }
}

// Without an activity, as on a platform that has none, every question has its fixed answer and nothing fails. The
// answers are kept for the process, so it asks them in a new one.
TEST(SystemInfoTest, OffAndroidEveryAnswerIsItsFallback) {
  InItsOwnProcess([] {
    EXPECT_FALSE(AndroidPluginManager::IsOnAndroid());
    EXPECT_EQ(SystemInfo().GetVersionCode(), "-1");
    EXPECT_EQ(SystemInfo().GetMajorVersion(), 0);
    EXPECT_EQ(SystemInfo().GetDeviceType(), "Android");
    EXPECT_TRUE(SystemInfo().GetAdTrackingEnabled());
    EXPECT_FALSE(SystemInfo().IsTablet());
    EXPECT_FALSE(ActivityAndroid::IsPackageInstalled("any.package"));
    EXPECT_EQ(ActivityAndroid::GetTotalInternalStorageSize(), -1);
    EXPECT_FALSE(ActivityAndroid::ExternalStorageAvailable());
    EXPECT_EQ(DeviceUtilsAndroid::GetScreenInches(), 0);
    EXPECT_EQ(DeviceUtilsAndroid::GetRotation(), 0);
    EXPECT_EQ(DeviceUtilsAndroid::GetAccelerometerRotation(), 0);
    // The fallback is the argument itself, so the caller picks the answer for a device that cannot
    // tell.
    EXPECT_EQ(DeviceUtilsAndroid::GetUserRotation(4), 4);
    ActivityAndroid::LaunchOtherApp("any.package");
    DeviceUtilsAndroid::OpenAppSettings();
  });
}

// In a new process too, for the same reason.
TEST(SystemInfoTest, KeepsTheFirstAnswerThatIsNotEmpty) {
  InItsOwnProcess([] {
    // Asked before any plugin is installed. The empty answer is not kept; otherwise the version
    // installed below would never be seen.
    EXPECT_EQ(SystemInfo().GetVersionName(), "");
    const auto plugin = std::make_shared<sdk::ActivityPlugin>();
    sdk::NativeBridge::Install<sdk::ActivityPlugin>(plugin);
    plugin->facts = {.manufacturer = "Amazon", .deviceModel = "Amazon KFSOWI", .packageVersionName = "1.2.3"};
    EXPECT_EQ(SystemInfo().GetMinorVersion(), 2);
    EXPECT_EQ(SystemInfo().GetDeviceType(), "FireOS");

    plugin->facts = {.packageVersionName = "9.9.9",
                     .isAdvertisingInfoAvailable = false,
                     .isAdTrackingEnabled = false,
                     .advertisingId = "id"};
    // Still from 1.2.3, because that version name was kept when the minor version was asked for;
    // 9.9.9 comes too late.
    EXPECT_EQ(Helper::MajorAndMinorVersion(), "1.2");
    // With isAdvertisingInfoAvailable false, the id and the tracking flag in the facts are passed
    // over for the fallbacks: no id, and tracking enabled.
    EXPECT_EQ(Helper::AdvertisingId(), "");
    EXPECT_TRUE(Helper::AdTrackingEnabled());
  });
}

class ActivityTest : public testing::Test {
 protected:
  // The desktop's activity goes with its folder.
  ~ActivityTest() override { sdk::NativeBridge::Install<sdk::ActivityPlugin>(nullptr); }

  static void LeaveAndReturn() {
    Application::SetPaused(true);
    Application::SetPaused(false);
  }

  // Presses a button on the sheet being shown: 0 refuses, 1 allows. The sheet is held by its own
  // pointer, so its callback can still run after the dismissal. A missing sheet fails the test but
  // ends just this helper, not its caller.
  static void Answer(int button) {
    const std::shared_ptr<Sheet> sheet = SystemOverlay::CurrentSheet();
    ASSERT_TRUE(sheet);
    SystemOverlay::Dismiss(sheet);
    sheet->onAnswer(button);
    StepFrames();
  }

  // The members depend on their order: the activity needs the folder's path, and the subscription
  // needs lifeCycle and the counter. Destruction runs the other way, so the subscription ends
  // first.
  TemporaryFolder folder;
  std::shared_ptr<sdk::DesktopActivity> activity = sdk::DesktopActivity::Install(folder.path);
  ApplicationLifeCycleEvents lifeCycle;
  int returns = 0;
  Subscription counting = lifeCycle.ApplicationWillEnterForeground.Subscribe([this] { ++returns; });
};

// The identity is kept for the process from its first answer, so it is asked in a new one.
TEST_F(ActivityTest, TheDesktopIsAPhoneThatKeepsItsIdentity) {
  InItsOwnProcess([this] {
    EXPECT_FALSE(Helper::IsTablet());
    EXPECT_EQ(SystemInfo().GetOperatingSystemVersion().MajorVersion, 12);
    // A second activity on the same folder finds the same identity, and one on another folder gets
    // its own, so the identity is stored in the folder.
    EXPECT_EQ(sdk::DesktopActivity(folder.path, "").facts.uniqueGlobalDeviceIdentifier, Helper::DeviceID());
    EXPECT_NE(sdk::DesktopActivity(folder / "other", "").facts.uniqueGlobalDeviceIdentifier, Helper::DeviceID());
  });
}

TEST_F(ActivityTest, AReturnCountsAfterTheBootUnlessItEndsAnOutsideScreen) {
  // The boot is not complete yet, so this return is not counted.
  LeaveAndReturn();
  lifeCycle.BootWasCompleted();
  ActivityResumeHandler handler;
  handler.PushIgnoreNextOnResumeEvent();
  // Pushing twice still ignores one return: the first below is skipped and the second is counted.
  handler.PushIgnoreNextOnResumeEvent();
  LeaveAndReturn();
  EXPECT_EQ(returns, 0);
  LeaveAndReturn();
  EXPECT_EQ(returns, 1);

  handler.PushIgnoreNextOnResumeEvent();
  Application::SetPaused(true);
  // A new intent outweighs the pending ignore, so this return counts although one was pushed.
  sdk::DesktopActivity::DeliverIntent("game://open");
  EXPECT_EQ(returns, 2);

  handler.PushIgnoreNextOnResumeEvent();
  // The pop does not act at once: the ignore still holds after the first stepping and is gone
  // after the second.
  handler.PopIgnoreNextOnResumeEvent();
  StepFrames();
  EXPECT_TRUE(ActivityManager::IgnoreNextOnResumeEventIfNoNewIntent());
  StepFrames();
  EXPECT_FALSE(ActivityManager::IgnoreNextOnResumeEventIfNoNewIntent());
}

TEST_F(ActivityTest, APermissionRefusedTwiceNeedsTheAppsSettings) {
  const std::string permission = "android.permission.READ_EXTERNAL_STORAGE";
  std::vector<bool> answers;
  const Subscription listening =
      ActivityManager::OnRequestPermissionsResultEvent().Subscribe([&](bool granted) { answers.push_back(granted); });

  // After the first refusal an explanation may still be shown, after the second no longer.
  for (const bool explains : {true, false}) {
    ActivityAndroid::RequestPermissions({permission}, 0);
    Answer(0);
    EXPECT_EQ(ActivityAndroid::ShouldShowRequestPermissionRationale(permission), explains);
  }
  // Refused without asking: no sheet appears, and the listener still gets its false, the third in
  // the list.
  ActivityAndroid::RequestPermissions({permission}, 0);
  EXPECT_FALSE(SystemOverlay::CurrentSheet());
  DeviceUtilsAndroid::OpenAppSettings();
  Answer(1);
  ActivityAndroid::RequestPermissions({permission}, 0);
  StepFrames();

  EXPECT_THAT(answers, testing::ElementsAre(false, false, false, true));
  // A new activity on the same folder sees the grant, so it is kept on disk and not in the running
  // activity.
  EXPECT_TRUE(sdk::DesktopActivity(folder.path, "").CheckSelfPermission(permission));
}

TEST(PauseDataPersisterTest, ReportsAFadeThatStandsStillOnce) {
  float fill = 0;
  float speed = 0.001f;
  int reports = 0;
  // Each poll both moves the fade on and reads it, so setting speed to 0 makes the value stand
  // still.
  ApplicationPauseDataPersister watchdog([&] { return fill += speed; }, [&] { ++reports; });
  watchdog.StartPollingFiber();
  StepFrames(100);
  speed = 0;
  // The count starts when the value stops, so the 100 moving frames before add nothing to the 50.
  EXPECT_EQ(StepUntil([&] { return reports > 0; }), 50);
  StepFrames();
  // Polling anew on a value that still stands does not report it a second time.
  watchdog.StartPollingFiber();
  StepFrames(100);
  EXPECT_EQ(reports, 1);
}

}  // namespace
}  // namespace tobrin::platform
