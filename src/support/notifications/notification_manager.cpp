/*
 * Works out when the game's local reminders are due and hands them to the platform scheduler. The
 * first screen, a resume or a configuration update runs the full pass, while a feature's event
 * runs just that feature's part. The parts choose a day and pass it to ScheduleNotification, which
 * joins the reminder table with the configuration and then places or cancels by id. The manager
 * keeps no record of what it has placed, so a pass works everything out again from today's date
 * and the features' present state.
 */
#include "support/notifications/notification_manager.h"

#include <algorithm>
#include <array>

#include "base/text.h"
#include "boot/managers/manager_repository.h"
#include "engine/app/first_screen.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/vip/vip_manager.h"
#include "platform/lifecycle/activity_manager.h"
#include "puzzle/game_events.h"
#include "views/localization/l.h"

namespace tobrin::support {
namespace {

using views::L;
using Type = NotificationManager::NotificationType;

// Reminders of one group share a switch and an hour in the configuration.
enum class Group { DailyQuest, Vip, Tournament, ReturnToGame };

// The id both places and cancels a reminder, so the two calls must agree on it. The body is the
// source text, which goes through L::Get when the info is built.
struct Reminder {
  const char* id;
  const char* body;
  Group group;
};

// In the order of the types.
constexpr std::array<Reminder, 9> kReminders = {{
    {"dailyQuestDay1Notification", L::Source("Don't forget to complete your daily quest!"), Group::DailyQuest},
    {"dailyQuestResetNotification", L::Source("Prrr! There's all new daily quests to play!"), Group::DailyQuest},
    {"vipDay1", L::Source("Your daily VIT gift is ready!"), Group::Vip},
    {"vipDay7", L::Source("Your daily VIT gift is ready!"), Group::Vip},
    {"tournamentEndNotification", L::Source("Prrr! Your Tournament has ended! Claim your prize now!"),
     Group::Tournament},
    {"tournamentJoinable", L::Source("Prrr! Prrr! The tournament is now open for signups!"), Group::Tournament},
    {"ReturnToGameWeek", L::Source("Come back and join the Nomwick!"), Group::ReturnToGame},
    {"ReturnToGameFortnight", L::Source("Come back and join the Nomwick!"), Group::ReturnToGame},
    {"ReturnToGameMonth", L::Source("Come back and join the Nomwick!"), Group::ReturnToGame},
}};

platform::LocalNotifications::IScheduler& Scheduler() {
  return ManagerRepository::Get<platform::LocalNotifications::IScheduler>();
}

}  // namespace

void LocalNotificationConfig::Describe(TypeBuilder<LocalNotificationConfig>& type) {
  using T = LocalNotificationConfig;
  // In three of the four groups the key and the member are spelled differently, so renaming a
  // member must leave its key string alone.
  type.Mark(ConfigProvider{"LocalNotificationConfig"})
      .Json("ReturnToGameNoficationsInUse", &T::ReturnToGameNoficationsInUse)
      .Json("ReturnToGameNoficationDayHour", &T::ReturnToGameNoficationDayHour)
      .Json("TournamentNoficationsInUse", &T::TournamentNotificationsInUse)
      .Json("TournamentNoficationDayHour", &T::TournamentNotificationDayHour)
      .Json("VIPNoficationsInUse", &T::VIPNotificationsInUse)
      .Json("VIPNoficationDayHour", &T::VIPNotificationDayHour)
      .Json("DailyQuestNoficationsInUse", &T::DailyQuestNotificationsInUse)
      .Json("DailyQuestNoficationDayHour", &T::DailyQuestNotificationDayHour);
}

void NotificationManager::Describe(TypeBuilder<NotificationManager>& type) {
  type.FullName("NotificationManager").Base<Object>();
}

NotificationManager::NotificationManager(IConfigurationManager& configurationManager,
                                         std::shared_ptr<IDailyQuestReminderSource> dailyQuests,
                                         std::shared_ptr<IVipReminderSource> vip,
                                         std::shared_ptr<ITournamentReminderSource> tournament)
    : configurationManager(configurationManager),
      dailyQuests(std::move(dailyQuests)),
      vip(std::move(vip)),
      tournament(std::move(tournament)) {
  // Killed before this, the game had changed none of them, and the next start places them all.
  FirstScreen::WhenShown([this, alive = Lifetime()] {
    // The first screen may come after the manager is gone; the lifetime token turns the callback
    // into a no-op then.
    if (!alive.expired()) ScheduleNotifications();
  });
  // Days are counted from the current date, so a resume on a later day has to place the reminders
  // anew.
  platform::ActivityManager::OnResumeEvent().Add(this, &NotificationManager::ScheduleNotifications);
  configurationManager.ConfigurationUpdated.Add(this, &NotificationManager::ScheduleNotifications);
  // The parameter of the same name has been moved from and is null by now, so the member must be
  // reached through this->. The same holds for vip and tournament below.
  this->dailyQuests->DailyQuestsReset().Add(this, [this](bool) { ScheduleDailyQuestNotifications(); });
  // The check is made once, so the game event manager has to exist by now for level unlocks to
  // refresh the daily quest reminders.
  if (puzzle::GameEventManager::HasInstance()) {
    gameEvents = puzzle::GameEventManager::Instance().OnGameEvent.Subscribe([this](const puzzle::GameEvent& event) {
      if (event.type == puzzle::GameEventType::LevelUnlocked) ScheduleDailyQuestNotifications();
    });
  }
  this->vip->VipStateChanged().Add(this, [this](bool) { ScheduleVipNotifications(); });
  this->tournament->TournamentStateUpdated().Add(this, &NotificationManager::ScheduleTournamentNotifications);
  // The time of this reminder arrives with the event and is not kept, so the full pass leaves the
  // reminder out.
  this->tournament->JoinableReminderAsked().Add(
      this, [this](DateTime opens) { ScheduleNotification(Type::TournamentJoinable, opens); });
}

// The four parts touch different ids, so their order does not matter.
void NotificationManager::ScheduleNotifications() {
  ScheduleDailyQuestNotifications();
  ScheduleVipNotifications();
  ScheduleTournamentNotifications();
  ScheduleReturnNotifications();
}

std::optional<NotificationManager::NotificationInfo> NotificationManager::GetNotificationInfo(
    NotificationType type) const {
  // The type's number is the row in kReminders: VipDay7 is 3 and picks the fourth row, "vipDay7".
  // A new type needs its row at the same position.
  const auto index = static_cast<size_t>(type);
  // A value outside the table gives no info, which makes both scheduling and cancelling do
  // nothing. A negative value becomes a huge index in the cast and ends here too.
  if (index >= kReminders.size()) return std::nullopt;
  const Reminder& reminder = kReminders[index];
  const auto config = configurationManager.GetConfig<LocalNotificationConfig>();
  // Without a configuration the defaults apply: each group is out of use, so ScheduleNotification
  // cancels instead of placing.
  const LocalNotificationConfig values = config ? *config : LocalNotificationConfig{};
  NotificationInfo info{.notificationID = reminder.id, .alertBody = L::Get(reminder.body)};
  switch (reminder.group) {
    case Group::DailyQuest:
      info.inUse = values.DailyQuestNotificationsInUse;
      info.dayHour = values.DailyQuestNotificationDayHour;
      break;
    case Group::Vip:
      info.inUse = values.VIPNotificationsInUse;
      info.dayHour = values.VIPNotificationDayHour;
      break;
    case Group::Tournament:
      info.inUse = values.TournamentNotificationsInUse;
      info.dayHour = values.TournamentNotificationDayHour;
      break;
    case Group::ReturnToGame:
      info.inUse = values.ReturnToGameNoficationsInUse;
      info.dayHour = values.ReturnToGameNoficationDayHour;
      break;
  }
  return info;
}

void NotificationManager::ScheduleNotification(NotificationType type, DateTime after) {
  const std::optional<NotificationInfo> info = GetNotificationInfo(type);
  if (!info) return;
  // Cancelling, rather than just returning, also removes a reminder placed before the
  // configuration switched its group off.
  if (!info->inUse) {
    Scheduler().CancelNotification(info->notificationID);
    return;
  }
  DateTime day = after.Date();
  // With dayHour 18, Monday 17:59 gives Monday 18:00, and Monday 18:00 gives Tuesday 18:00. A
  // caller that passes a bare date means midnight, so any hour from 1 up stays on that date, while
  // hour 0 has already begun and moves to the next.
  if (after.Hour() >= info->dayHour) day = day.AddDays(1);
  // The hour is meant on the player's clock, so the value is marked as local before it is
  // converted to the UTC time the notification carries.
  const DateTime local = day.AddHours(info->dayHour).WithKind(DateTimeKind::Local);
  Scheduler().ScheduleNotification(CreateNotificationFromInfo(*info, local.ToUniversalTime()));
}

// Ignores whether the group is in use, since just the id is needed.
void NotificationManager::CancelNotfication(NotificationType type) {
  if (const std::optional<NotificationInfo> info = GetNotificationInfo(type)) {
    Scheduler().CancelNotification(info->notificationID);
  }
}

// The time must already be UTC, as it goes into UtcWhen unconverted.
platform::LocalNotifications::Notification NotificationManager::CreateNotificationFromInfo(const NotificationInfo& info,
                                                                                           DateTime scheduleTime) {
  platform::LocalNotifications::Notification notification(info.notificationID);
  notification.UtcWhen = scheduleTime;
  notification.Body = info.alertBody;
  notification.BadgeCount = 1;
  return notification;
}

// Does nothing until the quests are ready to play.
void NotificationManager::ScheduleDailyQuestNotifications() {
  if (!dailyQuests->IsReadyToPlay()) return;
  const DateTime today = DateTime::Today();
  const DateTime reset = today.AddDays(dailyQuests->GetDaysLeft());
  DateTime firstDay = today.AddDays(1);
  // Both reminders share one hour, so on the same day they would fire together. With one day left
  // the reset falls on tomorrow and the first reminder moves to the day after; with three left
  // they stand on tomorrow and on the third day.
  if (firstDay == reset) firstDay = firstDay.AddDays(1);
  ScheduleNotification(Type::DailyQuestDay1, firstDay);
  ScheduleNotification(Type::DailyQuestDayReset, reset);
}

void NotificationManager::ScheduleVipNotifications() {
  // A player who has left the club must not be told of a gift, so both reminders are withdrawn.
  if (!vip->UserIsVip()) {
    CancelNotfication(Type::VipDay1);
    CancelNotfication(Type::VipDay7);
    return;
  }
  const int daysLeft = vip->GetDaysLeft();
  if (daysLeft <= 0) return;
  const DateTime today = DateTime::Today();
  ScheduleNotification(Type::VipDay1, today.AddDays(1));
  // The later reminder stays within the membership: 30 days left puts it on day 7, 3 days left on
  // day 3.
  ScheduleNotification(Type::VipDay7, today.AddDays(std::min(daysLeft, 7)));
}

void NotificationManager::ScheduleTournamentNotifications() {
  if (const std::optional<DateTime> end = tournament->ActiveTournamentUtcEndTime()) {
    // ScheduleNotification compares hours on the local clock, so the UTC end is converted first.
    // With hour 19, an end at 18:59 reminds at 19:00 that day and an end at 19:30 at 19:00 the
    // next, so the reminder does not come before the end.
    ScheduleNotification(Type::TournamentEnd, end->ToLocalTime());
  } else {
    CancelNotfication(Type::TournamentEnd);
  }
}

// Counts from now on each pass, so a player who keeps returning pushes these reminders further
// ahead.
void NotificationManager::ScheduleReturnNotifications() {
  CancelNotfication(Type::ReturnToGameWeek);
  CancelNotfication(Type::ReturnToGameFortnight);
  CancelNotfication(Type::ReturnToGameMonth);
  const DateTime now = DateTime::Now();
  // The present time of day matters as well: on Monday at 20:00 with hour 18, the week ends after
  // that hour has begun and the reminder lands on Tuesday, eight days on.
  ScheduleNotification(Type::ReturnToGameWeek, now.AddDays(7));
  ScheduleNotification(Type::ReturnToGameFortnight, now.AddDays(14));
  ScheduleNotification(Type::ReturnToGameMonth, now.AddMonths(1));
}

bool DailyQuestReminderSource::IsReadyToPlay() const { return manager.IsReadyToPlay(); }
int DailyQuestReminderSource::GetDaysLeft() const { return manager.GetDaysLeft(); }
// Hands out the manager's own event by reference, so handlers added through the source sit on the
// manager itself.
Event<bool>& DailyQuestReminderSource::DailyQuestsReset() { return manager.DailyQuestsReset; }

bool VipReminderSource::UserIsVip() const { return manager.UserIsVip(); }
int VipReminderSource::GetDaysLeft() const { return manager.GetDaysLeft(); }
Event<bool>& VipReminderSource::VipStateChanged() { return manager.VipStateChanged; }

std::optional<DateTime> TournamentReminderSource::ActiveTournamentUtcEndTime() const {
  // The end time is read just while a tournament is active; otherwise the caller gets none and
  // cancels its reminder.
  if (!manager.TournamentActive()) return std::nullopt;
  return manager.TournamentUtcEndTime();
}
Event<>& TournamentReminderSource::TournamentStateUpdated() { return manager.TournamentStateUpdatedEvent; }
// Comes from the tournament manager, unlike the state and end time above, which the cloud manager
// supplies.
Event<DateTime>& TournamentReminderSource::JoinableReminderAsked() { return tournament.JoinableReminderAsked; }

}  // namespace tobrin::support
