/*
 * Follows a reminder through two layers. SchedulerTest puts a recording adapter under the real
 * scheduler, repository and settings, and checks which calls reach the platform, which records
 * stay and which events are reported. AndroidAdapterTest runs the Android adapter on a desktop
 * plugin whose state is a file, and checks the system's numbers, the channels and the moments of
 * writing. Changes reach that file only when the preferences commit or flush, so a test has to
 * commit before it reads them there. Making a new adapter on the same storage plays the part of a
 * restart.
 */
#include "engine/storage/preferences.h"
#include "fixtures/base/file_writes.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/platform/fakes.h"
#include "sdk/notifications/desktop_notifications.h"
#include "support/notifications/android_notifications.h"
#include "support/notifications/local_notifications.h"

namespace tobrin::support::LocalNotifications {
namespace {

using namespace testing;

// What the scheduler hands the platform, one line a call.
struct RecordingAdapter : PlatformAdapters::IPlatformAdapter {
  void Schedule(const Notification& notification) override {
    calls.push_back("schedule " + notification.Id);
    // A missing title is written as an empty one, so the two look the same in this line.
    shown.push_back(notification.Title.value_or("") + "|" + notification.Subtitle + "|" + notification.Body);
  }
  void Update(const Notification& notification) override { calls.push_back("update " + notification.Id); }
  void Cancel(const std::string& id) override { calls.push_back("cancel " + id); }
  // Writes one line for the whole batch, which lets a test tell a handover of many from single
  // calls. The ids follow in the order given, as in \"schedule all lives quest\".
  void Schedule(const std::vector<Notification>& notifications) override {
    std::string ids;
    for (const auto& notification : notifications) ids += " " + notification.Id;
    calls.push_back("schedule all" + ids);
  }
  void CancelAll() override { calls.push_back("cancel all"); }
  std::vector<std::string> calls;
  std::vector<std::string> shown;  // title, subtitle and body of each one scheduled
};

// Hours count from now, and a negative number gives a time that has already passed.
Notification In(std::string id, double hours, std::string body = "Your lives are full") {
  Notification notification(std::move(id));
  notification.UtcWhen = DateTime::UtcNow().AddHours(hours);
  notification.Body = std::move(body);
  return notification;
}

struct SchedulerTest : Test {
  // Declared first, so it is set up before the repository and the settings, which are backed by
  // preferences, and goes after them.
  FreshPreferences freshPreferences;
  std::shared_ptr<NotificationRepository> repository = std::make_shared<NotificationRepository>(
      std::make_shared<platform::LocalStorageJSONObject<std::vector<Notification>>>(
          platform::PlayerPrefsSignedString("LocalNotifications", "Notifications")),
      std::make_shared<core::QuorvelDateTime>());
  std::shared_ptr<Settings> settings =
      std::make_shared<Settings>(std::make_shared<platform::LocalStorageJSONObject<PersistentSettings>>(
          platform::PlayerPrefsSignedString("LocalNotifications", "Enabled")));
  std::shared_ptr<RecordingAdapter> adapter = std::make_shared<RecordingAdapter>();
  FakeAnalytics analytics;
  // Built last, as it needs the adapter, repository, settings and analytics declared above it.
  Analytics::SchedulerAnalytics scheduler{std::make_shared<Scheduler>(adapter, repository, settings), analytics};
};

TEST_F(SchedulerTest, ReschedulingAnIdReplacesItAndIsReported) {
  EXPECT_TRUE(scheduler.AreNotificationsEnabled());
  scheduler.ScheduleNotification(In("lives", 1, "first"));
  scheduler.ScheduleNotification(In("lives", 2, "second"));
  // An id of blanks only is ignored: it gives no call, no record and no event.
  scheduler.ScheduleNotification(In("  ", 2));
  EXPECT_THAT(adapter->calls, ElementsAre("schedule lives", "update lives"));
  ASSERT_THAT(repository->GetAll(), SizeIs(1));
  EXPECT_EQ(repository->GetAll()[0].Body, "second");
  const auto reported = analytics.Logged<Analytics::ScheduledEvent>();
  // The replacement is reported as well as the first one, so there are two events for one record.
  ASSERT_THAT(reported, SizeIs(2));
  EXPECT_EQ(*reported[1].Notification, "second");
  EXPECT_EQ(*reported[1].NotificationId, "lives");
}

TEST_F(SchedulerTest, SwitchedOffItKeepsTheRecordsAndHandsThemOverWhenSwitchedOn) {
  // The repeated calls here and below have no effect, which is why only one \"cancel all\" and one
  // handover are recorded.
  scheduler.DisableNotifications();
  scheduler.DisableNotifications();
  scheduler.ScheduleNotification(In("lives", 1));
  scheduler.ScheduleNotification(In("quest", 3));
  // While switched off, scheduling and cancelling touch the records alone. The quest is gone from
  // them by the time they are handed over, so only lives is in the batch.
  scheduler.CancelNotification("quest");
  scheduler.EnableNotifications();
  scheduler.EnableNotifications();
  EXPECT_THAT(adapter->calls, ElementsAre("cancel all", "schedule all lives"));
}

TEST_F(SchedulerTest, APassedTimeIsHandedOverButNotKeptOrReported) {
  scheduler.ScheduleNotification(In("late", -1));
  EXPECT_THAT(adapter->calls, ElementsAre("schedule late"));
  EXPECT_FALSE(scheduler.Contains("late"));
  EXPECT_THAT(analytics.Logged<Analytics::ScheduledEvent>(), IsEmpty());
  // Neither id has a record, so neither cancel is passed on and the adapter still counts one call.
  scheduler.CancelNotification("late");
  scheduler.CancelNotification("unknown");
  EXPECT_THAT(adapter->calls, SizeIs(1));
}

// A Japanese translation carries the marks at which the game's labels break its lines; the device's reminder, its
// record and its report read as the translation does.
TEST_F(SchedulerTest, AReminderLeavesWithoutTheLabelsLineBreakMarks) {
  // Each of the three texts has its own mark, so one that was passed over would show up in the
  // adapter's line.
  Notification marked = In("lives", 1, "ライフが\r回復したよ");
  marked.Title = "今すぐ\rプレイ！";
  marked.Subtitle = "ライフを\r送る";
  scheduler.ScheduleNotification(marked);
  EXPECT_THAT(adapter->shown, ElementsAre("今すぐプレイ！|ライフを送る|ライフが回復したよ"));
  ASSERT_THAT(repository->GetAll(), SizeIs(1));
  EXPECT_EQ(repository->GetAll()[0].Body, "ライフが回復したよ");
  const auto reported = analytics.Logged<Analytics::ScheduledEvent>();
  ASSERT_THAT(reported, SizeIs(1));
  EXPECT_EQ(*reported[0].Notification, "ライフが回復したよ");
}

// The platform's own numbers, through the desktop stand-in, which keeps what is scheduled.
struct AndroidAdapterTest : Test {
  // Makes a new adapter on every call, which can know of earlier reminders only through what was
  // stored.
  std::shared_ptr<PlatformAdapters::PlatformAdapterAndroid> Adapter() {
    return std::dynamic_pointer_cast<PlatformAdapters::PlatformAdapterAndroid>(
        PlatformAdapters::PlatformAdapterFactory(analytics).CreatePlatform());
  }
  // What the system's file holds once the frame's changes are written.
  Hashtable Scheduled() const {
    Preferences::Instance().Commit();
    return InTheFile();
  }
  // Reads the file as it stands, without a commit, so a test can show that a change is not written
  // yet.
  Hashtable InTheFile() const { return sdk::StandInState(data.path, "notifications").values["scheduled"].AsMap(); }
  void Fail(bool fails) {
    // Pending changes are written out first, because the file is then loaded, altered and saved
    // directly. Installing the plugin again makes it start from the altered file.
    Preferences::Instance().Commit();
    sdk::StandInState state(data.path, "notifications");
    state.values.Set("fail", fails);
    state.Save();
    plugin = sdk::DesktopNotifications::Install(data.path);
  }

  FreshPreferences freshPreferences;
  TemporaryFolder data;
  std::shared_ptr<sdk::DesktopNotifications> plugin = sdk::DesktopNotifications::Install(data.path);
  FakeAnalytics analytics;
};

TEST_F(AndroidAdapterTest, ARestartStillReachesTheRightNotification) {
  Notification important = In("quest", 2, "Your quest waits");
  important.IsImportant = true;
  Adapter()->Schedule(std::vector{In("lives", 1), important});
  ASSERT_THAT(Scheduled().Keys(), SizeIs(2));
  // The system knows a reminder by a number, here 1 and 2 in the order of scheduling. IsImportant
  // decides the channel.
  EXPECT_EQ(Scheduled()["1"]["channel"].AsString(), "unintrusive");
  EXPECT_EQ(Scheduled()["2"]["channel"].AsString(), "default");

  const auto restarted = Adapter();
  // The new adapter has to find number 1 for lives in the saved list. Without it, the update would
  // leave the old text in place or add a second entry.
  restarted->Update(In("lives", 5, "Come back"));
  EXPECT_EQ(Scheduled()["1"]["text"].AsString(), "Come back");
  restarted->Cancel("quest");
  EXPECT_THAT(Scheduled().Keys(), ElementsAre("1"));
  EXPECT_THAT(Adapter()->Entries(), SizeIs(1));
}

TEST_F(AndroidAdapterTest, AReminderThatFailedToSendIsSentAgainByItsNextUpdate) {
  Fail(true);
  auto adapter = Adapter();
  adapter->Schedule(std::vector{In("lives", 1), In("quest", 2)});
  // One error for each reminder, so the failure of the first does not keep the second from being
  // tried.
  EXPECT_THAT(analytics.Logged<ClientErrorEvent>(), SizeIs(2));
  EXPECT_EQ(*analytics.Logged<ClientErrorEvent>()[0].errorName, "LocalNotificationsSchedulingException");
  Fail(false);
  adapter = Adapter();
  // The failed reminder has nothing to update at the system, so this sends it as a new one. The
  // quest gets no update and stays unsent.
  adapter->Update(In("lives", 1));
  EXPECT_THAT(Scheduled().Keys(), SizeIs(1));
  EXPECT_THAT(Adapter()->Entries(), SizeIs(1));  // saved, so a restart knows it
}

// The system's file is written as the preferences commit, which hold the game's own record of what it scheduled: once
// for all the changes of a frame, and not at all for a frame without any.
TEST_F(AndroidAdapterTest, AFrameOfChangesIsWrittenOnceAsThePreferencesCommit) {
  const auto adapter = Adapter();
  FileWrites writes(data / "stand-ins");
  Preferences::Instance().Commit();
  EXPECT_EQ(writes.Take("notifications.json"), 1);  // the channels of a new phone
  const std::vector<std::string> comeBack = {"week", "fortnight", "month"};
  for (const std::string& id : comeBack) adapter->Schedule(In(id, 24 * 7));
  // Scheduled in the plugin, but no commit has happened since.
  EXPECT_THAT(InTheFile().Keys(), IsEmpty());
  Preferences::Instance().Commit();
  EXPECT_EQ(writes.Take("notifications.json"), 1);
  EXPECT_THAT(InTheFile().Keys(), ElementsAre("1", "2", "3"));

  // As a start does: cancelled, and placed anew.
  for (const std::string& id : comeBack) adapter->Cancel(id);
  for (const std::string& id : comeBack) adapter->Schedule(In(id, 24 * 8));
  // The file still shows the old numbers until the commit, although all three were cancelled and
  // placed again.
  EXPECT_THAT(InTheFile().Keys(), ElementsAre("1", "2", "3"));
  Preferences::Instance().Commit();
  // Nothing changed since the commit before, so this one adds no write to the count.
  Preferences::Instance().Commit();
  EXPECT_EQ(writes.Take("notifications.json"), 1);
  // The numbers go on from the last one used, and those of cancelled reminders are not given out
  // again.
  EXPECT_THAT(InTheFile().Keys(), ElementsAre("4", "5", "6"));

  // A change after the last frame is written as the game goes to the background or ends, which flushes them.
  adapter->Cancel("month");
  Preferences::Instance().Flush();
  EXPECT_EQ(writes.Take("notifications.json"), 1);
  EXPECT_THAT(InTheFile().Keys(), ElementsAre("4", "5"));
}

TEST_F(AndroidAdapterTest, PassedEntriesAreDroppedAndCancelAllEmptiesTheList) {
  const auto adapter = Adapter();
  adapter->Schedule(In("soon", 1));
  adapter->Schedule(In("gone", -1));
  // The entry whose time has passed is no longer listed once a new adapter has read the list.
  EXPECT_THAT(Adapter()->Entries(), SizeIs(1));
  Adapter()->CancelAll();
  EXPECT_THAT(Scheduled().Keys(), IsEmpty());
  EXPECT_THAT(Adapter()->Entries(), IsEmpty());
}

}  // namespace
}  // namespace tobrin::support::LocalNotifications
