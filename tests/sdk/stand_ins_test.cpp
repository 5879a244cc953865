#include <csignal>

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/files.h"
#include "engine/overlay/system_overlay.h"
#include "engine/system/application.h"
#include "fixtures/base/fixtures.h"
#include "sdk/activity/desktop_activity.h"
#include "sdk/crashes/desktop_crashes.h"
#include "sdk/native/stand_in_state.h"
#include "sdk/notifications/desktop_notifications.h"

namespace tobrin::sdk {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// Runs a game's crash reporter in a process of its own, which ends as `end` says.
template <class End>
void RunOnce(const std::filesystem::path& folder, End end) {
  const pid_t child = fork();
  if (child == 0) {
    const DesktopCrashes reporter(folder);
    end();
    _exit(0);  // as the game's process may, without freeing the reporter
  }
  int status = 0;
  waitpid(child, &status, 0);
}

TEST(DesktopCrashesTest, ARunThatIsKilledCountsAsACrashAndOneThatEndsDoesNot) {
  const TemporaryFolder data;
  const struct {
    const char* run;
    void (*end)();
    bool crashed;
  } runs[] = {
      {"quit", [] { engine::Application::OnQuit.Raise(); }, false},
      {"killed", [] { _exit(0); }, true},
      {"lost its power", [] { kill(getpid(), SIGKILL); }, true},
      {"crashed", [] { std::raise(SIGSEGV); }, true},
  };
  for (const auto& [run, end, crashed] : runs) {
    RunOnce(data.path, end);
    EXPECT_EQ(DesktopCrashes(data.path).DidCrashInLastSession(), crashed) << "after a run that " << run;
  }
  EXPECT_FALSE(DesktopCrashes(data.path).DidCrashInLastSession());
}

TEST(StandInStateTest, AFileThatCannotBeReadIsMovedAsideAndTheStandInStartsAfresh) {
  const CapturedDiagnostics diagnostics;
  const TemporaryFolder data;
  WriteFile(data / "stand-ins/billing.json", R"({"charges": 2, "owned": ["coins_1")");
  StandInState state(data.path, "billing");
  EXPECT_TRUE(state.values.empty());
  EXPECT_EQ(ReadFile(data / "stand-ins/billing.damaged-1.json"), R"({"charges": 2, "owned": ["coins_1")");
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), ElementsAre(HasSubstr("billing.damaged-1.json")));

  state.values.Set("charges", 0);
  state.Save();
  WriteFile(data / "stand-ins/billing.json", "[]");
  EXPECT_TRUE(StandInState(data.path, "billing").values.empty());
  EXPECT_TRUE(std::filesystem::exists(data / "stand-ins/billing.damaged-2.json"));
  EXPECT_EQ(ReadFile(data / "stand-ins/billing.damaged-1.json"), R"({"charges": 2, "owned": ["coins_1")");
  EXPECT_TRUE(StandInState(data.path, "missing").values.empty());
  EXPECT_THAT(diagnostics.Messages(Severity::Warning), testing::SizeIs(2));
}

// Each write waits for the disk, and the boot saves some stand-ins as they were: those are not written again, but a
// file that another writer changed meanwhile gets the stand-in's values back.
TEST(StandInStateTest, ASaveWritesOnlyWhatTheFileDoesNotHoldAlready) {
  const TemporaryFolder data;
  const std::filesystem::path file = data / "stand-ins/crashes.json";
  // A write puts a new file in the old one's place.
  const auto inode = [&] {
    struct stat info{};
    return ::stat(file.c_str(), &info) == 0 ? info.st_ino : ino_t{0};
  };
  StandInState state(data.path, "crashes");
  state.values.Set("installId", "a");
  state.Save();
  const auto written = inode();
  ASSERT_NE(written, ino_t{0});

  StandInState again(data.path, "crashes");
  again.Save();
  state.Save();
  EXPECT_EQ(inode(), written);

  WriteFile(file, R"({"installId": "b"})");
  state.Save();
  EXPECT_EQ(StandInState(data.path, "crashes").values["installId"].AsString(), "a");
  state.values.Set("userId", "u");
  state.Save();
  EXPECT_EQ(StandInState(data.path, "crashes").values["userId"].AsString(), "u");
}

// A file that was edited by hand shows every notification that is due with what it has, at any start.
TEST(DesktopNotificationsTest, ADueNotificationShowsWhateverItsRecordHolds) {
  const TemporaryFolder data;
  WriteFile(data / "stand-ins/notifications.json",
            R"({"scheduled": {"1": {"title": "Lives", "fireTime": 1}, "2": {"text": "Come back", "fireTime": 2},)"
            R"( "3": 7, "4": {"title": "Later", "text": "Not yet", "fireTime": 4102444800}}})");
  DesktopNotifications notifications(data.path);
  notifications.ShowDue();
  const auto sheet = SystemOverlay::CurrentSheet();
  ASSERT_TRUE(sheet);
  EXPECT_EQ(sheet->message, "Lives\n\nCome back");
  SystemOverlay::Dismiss(sheet);
  EXPECT_THAT(notifications.Scheduled().Keys(), ElementsAre("4"));
}

// A store link shows the stand-in's store page; installing from it makes the app one that the phone has, for good.
TEST(DesktopActivityTest, TheStorePageInstallsTheApp) {
  TemporaryFolder folder;
  const auto activity = DesktopActivity::Install(folder.path);
  Application::OpenURL("https://example.invalid/page");
  EXPECT_EQ(SystemOverlay::CurrentSheet(), nullptr);
  for (const int button : {0, 1}) {
    Application::OpenURL("market://details?id=com.vashtor.flapwell");
    const auto sheet = SystemOverlay::CurrentSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, "The store page of com.vashtor.flapwell would open");
    EXPECT_EQ(sheet->standInNote, "No store opens on this computer.");
    EXPECT_THAT(sheet->buttons, ElementsAre("Close", "Install"));
    EXPECT_FALSE(activity->IsPackageInstalled("com.vashtor.flapwell"));
    sheet->onAnswer(button);
    SystemOverlay::Dismiss(sheet);
  }
  EXPECT_TRUE(activity->IsPackageInstalled("com.vashtor.flapwell"));
  EXPECT_FALSE(activity->IsPackageInstalled("com.vashtor.crumbkin"));
  EXPECT_TRUE(DesktopActivity(folder.path, "").IsPackageInstalled("com.vashtor.flapwell"));
}

}  // namespace
}  // namespace tobrin::sdk
