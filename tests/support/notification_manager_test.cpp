/*
 * Runs a NotificationManager against an in-memory scheduler and feature sources set by hand, then
 * reads back which reminder ids are pending and at what local time. The fixture fixes the clock
 * and the zone before a manager is made, so every expected date can be worked out from Wednesday 6
 * January 2027. A test changes the feature state first and raises the matching event afterwards,
 * because the manager reads days and end times back through the source interfaces when it hears
 * the event. The last test needs no manager and checks the greeting helpers for a player who is
 * not signed in.
 */
#include "support/notifications/notification_manager.h"

#include "accounts/account/greeting.h"
#include "boot/managers/manager_repository.h"
#include "fixtures/base/fixtures.h"
#include "fixtures/platform/fakes.h"
#include "views/localization/localization_system.h"

namespace tobrin::support {
namespace {

using namespace testing;
using platform::LocalNotifications::IScheduler;
using platform::LocalNotifications::Notification;
using Type = NotificationManager::NotificationType;

// What is pending, by id, in local time of the test's zone.
struct PendingReminders : IScheduler {
  void EnableNotifications() override {}
  void DisableNotifications() override {}
  // Placing an id again overwrites its entry, so the map holds at most one reminder for an id.
  void ScheduleNotification(const Notification& notification) override { pending[notification.Id] = notification; }
  void CancelNotification(const std::string& id) override {
    pending.erase(id);
    // Recorded even if the id was not pending, so a test can see cancellations that had nothing to
    // remove.
    cancelled.push_back(id);
  }
  bool AreNotificationsEnabled() const override { return true; }
  bool Contains(const std::string& id) override { return pending.contains(id); }

  std::string LocalTimeOf(const std::string& id) const {
    const auto found = pending.find(id);
    return found == pending.end() ? "none" : found->second.UtcWhen.ToLocalTime().ToString("yyyy-MM-dd HH:mm");
  }

  std::map<std::string, Notification> pending;
  std::vector<std::string> cancelled;
};

struct Features : IDailyQuestReminderSource, ITournamentReminderSource {
  bool IsReadyToPlay() const override { return questsReady; }
  int GetDaysLeft() const override { return questDaysLeft; }
  Event<bool>& DailyQuestsReset() override { return questsReset; }
  std::optional<DateTime> ActiveTournamentUtcEndTime() const override { return tournamentEnd; }
  Event<>& TournamentStateUpdated() override { return tournamentUpdated; }
  Event<DateTime>& JoinableReminderAsked() override { return joinableAsked; }

  bool questsReady = false;
  int questDaysLeft = 0;
  // Empty means the player is no VIP, and zero means a VIP with no day left. The manager treats
  // them differently: it cancels the VIP reminders for the first and leaves them alone for the
  // second.
  std::optional<int> vipDays;
  std::optional<DateTime> tournamentEnd;
  Event<bool> questsReset;
  Event<bool> vipChanged;
  Event<> tournamentUpdated;
  Event<DateTime> joinableAsked;
};

// The VIP's days share their name with the daily quests'.
struct VipFeatures : IVipReminderSource {
  // Holds a reference, so that vipDays set by a test after the manager was made is still seen. The
  // fixture owns the Features and outlives the managers of its tests.
  explicit VipFeatures(Features& features) : features(features) {}
  bool UserIsVip() const override { return features.vipDays.has_value(); }
  int GetDaysLeft() const override { return features.vipDays.value_or(0); }
  Event<bool>& VipStateChanged() override { return features.vipChanged; }
  Features& features;
};

// Every group has its own hour, so an expected time also shows which group's setting was used.
LocalNotificationConfig AllInUse() {
  return {.ReturnToGameNoficationsInUse = true,
          .ReturnToGameNoficationDayHour = 18,
          .TournamentNotificationsInUse = true,
          .TournamentNotificationDayHour = 19,
          .VIPNotificationsInUse = true,
          .VIPNotificationDayHour = 10,
          .DailyQuestNotificationsInUse = true,
          .DailyQuestNotificationDayHour = 17};
}

struct NotificationManagerTest : Test {
  NotificationManagerTest() {
    views::LocalizationSystemBuilder::Build({});
    WallClock::SetUtcOffset(TimeSpan::FromHours(2));
    // A Wednesday, 15:30 local time.
    WallClock::Set(DateTime(2027, 1, 6, 13, 30, 0, DateTimeKind::Utc));
    // The manager gets no scheduler through its constructor, so this has to be registered before
    // Make is called.
    repository.Register<IScheduler>(scheduler);
  }
  // The clock is shared by the whole process, and a fixed time would otherwise carry over into
  // later tests.
  ~NotificationManagerTest() override { WallClock::Reset(); }

  std::shared_ptr<NotificationManager> Make() {
    // The same Features object goes in as the quest source and as the tournament source, with the
    // VIP wrapper between them.
    return std::make_shared<NotificationManager>(configuration, features, std::make_shared<VipFeatures>(*features),
                                                 features);
  }

  ManagerRepository repository;
  std::shared_ptr<PendingReminders> scheduler = std::make_shared<PendingReminders>();
  std::shared_ptr<Features> features = std::make_shared<Features>();
  FakeConfiguration configuration;
};

TEST_F(NotificationManagerTest, AReminderFallsOnTheConfiguredHourOfItsDayOrOfTheNextOnceThatHourHasBegun) {
  configuration.SetConfig(AllInUse());
  const auto manager = Make();
  struct Case {
    int hour, minute;
    const char* expected;
  };
  // The hour is 18: 17:59 still gets 18:00 of the 8th, while 18:00 itself already counts as begun
  // and moves to the 9th. Midnight belongs to the day it starts, so it stays on the 8th.
  for (const Case& c : {Case{17, 59, "2027-01-08 18:00"}, Case{18, 0, "2027-01-09 18:00"},
                        Case{23, 59, "2027-01-09 18:00"}, Case{0, 0, "2027-01-08 18:00"}}) {
    manager->ScheduleNotification(Type::ReturnToGameWeek, DateTime(2027, 1, 8, c.hour, c.minute, 0));
    EXPECT_EQ(scheduler->LocalTimeOf("ReturnToGameWeek"), c.expected) << c.hour << ":" << c.minute;
  }
  // The loop reused one id, so this is the entry of its last case, 0:00.
  const Notification& placed = scheduler->pending.at("ReturnToGameWeek");
  EXPECT_EQ(placed.Body, "Come back and join the Nomwick!");
  EXPECT_EQ(placed.BadgeCount, 1);
  EXPECT_FALSE(placed.Title.has_value());
  EXPECT_FALSE(placed.IsImportant);
  // In UTC, two hours before the local hour.
  EXPECT_EQ(placed.UtcWhen, DateTime(2027, 1, 8, 16, 0, 0));

  // Values outside the enum must change nothing. The three still pending are the week, fortnight
  // and month reminders, as no other feature has anything to remind of.
  manager->ScheduleNotification(static_cast<Type>(9), DateTime::Now());
  manager->CancelNotfication(static_cast<Type>(-1));
  EXPECT_THAT(scheduler->pending, SizeIs(3));
}

TEST_F(NotificationManagerTest, APassPlacesEveryRuleFromTheStateOfItsFeature) {
  configuration.SetConfig(AllInUse());
  features->questsReady = true;
  features->questDaysLeft = 1;
  features->vipDays = 3;
  features->tournamentEnd = DateTime(2027, 1, 7, 19, 30, 0, DateTimeKind::Utc);  // 21:30 local
  const auto manager = Make();
  // The quests reset tomorrow, so the first day's reminder moves on a day.
  EXPECT_EQ(scheduler->LocalTimeOf("dailyQuestResetNotification"), "2027-01-07 17:00");
  // With one day left both quest reminders would fall on the 7th at 17:00.
  EXPECT_EQ(scheduler->LocalTimeOf("dailyQuestDay1Notification"), "2027-01-08 17:00");
  EXPECT_EQ(scheduler->LocalTimeOf("vipDay1"), "2027-01-07 10:00");
  // Three days are left, so this falls on 6 + 3 = the 9th. With ten left, further down, it falls
  // on the seventh day, the 13th.
  EXPECT_EQ(scheduler->LocalTimeOf("vipDay7"), "2027-01-09 10:00");
  EXPECT_EQ(scheduler->LocalTimeOf("tournamentEndNotification"), "2027-01-08 19:00");
  EXPECT_EQ(scheduler->LocalTimeOf("ReturnToGameWeek"), "2027-01-13 18:00");
  EXPECT_EQ(scheduler->LocalTimeOf("ReturnToGameFortnight"), "2027-01-20 18:00");
  // A calendar month and not thirty days, which would give 5 February.
  EXPECT_EQ(scheduler->LocalTimeOf("ReturnToGameMonth"), "2027-02-06 18:00");
  EXPECT_EQ(scheduler->pending.at("vipDay1").Body, "Your daily VIT gift is ready!");

  // Each feature's change reschedules its own rule.
  features->vipDays = 10;
  features->vipChanged.Raise(true);
  EXPECT_EQ(scheduler->LocalTimeOf("vipDay7"), "2027-01-13 10:00");
  features->vipDays.reset();
  features->vipChanged.Raise(false);
  EXPECT_EQ(scheduler->LocalTimeOf("vipDay1"), "none");
  EXPECT_EQ(scheduler->LocalTimeOf("vipDay7"), "none");
  features->tournamentEnd.reset();
  features->tournamentUpdated.Raise();
  EXPECT_EQ(scheduler->LocalTimeOf("tournamentEndNotification"), "none");
  // The player asks to hear of the next sign-ups, which open at the end of this tournament.
  features->joinableAsked.Raise(DateTime(2027, 1, 7, 21, 30, 0));
  // 21:30 is past the tournament hour of 19, so the reminder moves to the next day.
  EXPECT_EQ(scheduler->LocalTimeOf("tournamentJoinable"), "2027-01-08 19:00");
  features->questDaysLeft = 3;
  features->questsReset.Raise(true);
  // The reset is now on the 9th, so the first day's reminder is free to return to the 7th.
  EXPECT_EQ(scheduler->LocalTimeOf("dailyQuestDay1Notification"), "2027-01-07 17:00");
  EXPECT_EQ(scheduler->LocalTimeOf("dailyQuestResetNotification"), "2027-01-09 17:00");
}

TEST_F(NotificationManagerTest, WithoutAConfigurationEveryGroupIsCancelledAndDailyQuestsOnlyWhileReady) {
  const auto manager = Make();
  EXPECT_THAT(scheduler->pending, IsEmpty());
  // ElementsAre pins the order and the repeats too. No daily quest id appears, since questsReady
  // is false.
  EXPECT_THAT(scheduler->cancelled, ElementsAre("vipDay1", "vipDay7", "tournamentEndNotification", "ReturnToGameWeek",
                                                "ReturnToGameFortnight", "ReturnToGameMonth", "ReturnToGameWeek",
                                                "ReturnToGameFortnight", "ReturnToGameMonth"));
  // A VIP with no day left gets nothing placed or cancelled.
  scheduler->cancelled.clear();
  features->vipDays = 0;
  features->questsReady = true;
  // Raises ConfigurationUpdated, so the manager that already exists makes a new pass. It places
  // three reminders to return and two for the daily quests.
  configuration.SetConfig(AllInUse());
  EXPECT_THAT(scheduler->pending, SizeIs(5));
  EXPECT_FALSE(scheduler->pending.contains("vipDay1"));
}

TEST_F(NotificationManagerTest, APlayerWhoIsNotSignedInIsAFriendAndIsNotGreeted) {
  EXPECT_EQ(accounts::GetUserNameForNotification(), "Tob-Friend");
  EXPECT_EQ(accounts::TryGetGreetingWithName(), "");
  // Without a name the text comes back unchanged, with no empty greeting in front of it.
  EXPECT_EQ(accounts::TryAddGreetingWithName("Your lives are full"), "Your lives are full");
}

}  // namespace
}  // namespace tobrin::support
