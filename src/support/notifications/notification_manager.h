#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/event.h"
#include "base/type_builder.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/notifications/local_notifications.h"

namespace tobrin::features {
class DailyQuestManager;
class VipManager;
}  // namespace tobrin::features

namespace tobrin::events {
class TournamentCloudManager;
class TournamentManager;
}  // namespace tobrin::events

// The game's own reminders: the daily quests, the VIP club's gift, the end of a joined tournament, one that opens for
// sign-ups, and come-back reminders a week, a fortnight and a month ahead, each at the configured hour of its day.
namespace tobrin::support {

// The configuration spells "Notification" without its "ti"; the keys stand as it carries them.
struct LocalNotificationConfig {
  static void Describe(TypeBuilder<LocalNotificationConfig>& type);

  bool ReturnToGameNoficationsInUse = false;
  int ReturnToGameNoficationDayHour = 0;
  bool TournamentNotificationsInUse = false;
  int TournamentNotificationDayHour = 0;
  bool VIPNotificationsInUse = false;
  int VIPNotificationDayHour = 0;
  bool DailyQuestNotificationsInUse = false;
  int DailyQuestNotificationDayHour = 0;
};

// What the rules read of the features whose days they remind of.
class IDailyQuestReminderSource {
 public:
  virtual ~IDailyQuestReminderSource() = default;
  virtual bool IsReadyToPlay() const = 0;
  virtual int GetDaysLeft() const = 0;
  virtual Event<bool>& DailyQuestsReset() = 0;
};

class IVipReminderSource {
 public:
  virtual ~IVipReminderSource() = default;
  virtual bool UserIsVip() const = 0;
  virtual int GetDaysLeft() const = 0;
  virtual Event<bool>& VipStateChanged() = 0;
};

class ITournamentReminderSource {
 public:
  virtual ~ITournamentReminderSource() = default;
  // The end of a joined, running tournament, or none.
  virtual std::optional<DateTime> ActiveTournamentUtcEndTime() const = 0;
  virtual Event<>& TournamentStateUpdated() = 0;
  // The player asked to hear when the next tournament opens for sign-ups, which it does at that local time.
  virtual Event<DateTime>& JoinableReminderAsked() = 0;
};

class NotificationManager final : public Object {
 public:
  static void Describe(TypeBuilder<NotificationManager>& type);

  enum class NotificationType {
    DailyQuestDay1 = 0,
    DailyQuestDayReset = 1,
    VipDay1 = 2,
    VipDay7 = 3,
    TournamentEnd = 4,
    TournamentJoinable = 5,
    ReturnToGameWeek = 6,
    ReturnToGameFortnight = 7,
    ReturnToGameMonth = 8,
  };

  struct NotificationInfo {
    std::string notificationID;
    std::string alertBody;
    bool inUse = false;
    int dayHour = 0;
  };

  // Places every reminder once, then follows the resumes, the configuration and the features. The reminders are for
  // while the game is closed, so a start places them once it has shown its first screen.
  NotificationManager(IConfigurationManager& configurationManager,
                      std::shared_ptr<IDailyQuestReminderSource> dailyQuests, std::shared_ptr<IVipReminderSource> vip,
                      std::shared_ptr<ITournamentReminderSource> tournament);

  void ScheduleNotifications();
  void RescheduleNotifications() { ScheduleNotifications(); }
  // At the configured hour of the day of `after` (local time), or of the next day once that hour has begun; cancelled
  // when its group is out of use.
  void ScheduleNotification(NotificationType type, DateTime after);
  void CancelNotfication(NotificationType type);

  std::optional<NotificationInfo> GetNotificationInfo(NotificationType type) const;
  static platform::LocalNotifications::Notification CreateNotificationFromInfo(const NotificationInfo& info,
                                                                               DateTime scheduleTime);

 private:
  void ScheduleDailyQuestNotifications();
  void ScheduleVipNotifications();
  void ScheduleTournamentNotifications();
  void ScheduleReturnNotifications();

  IConfigurationManager& configurationManager;
  std::shared_ptr<IDailyQuestReminderSource> dailyQuests;
  std::shared_ptr<IVipReminderSource> vip;
  std::shared_ptr<ITournamentReminderSource> tournament;
  Subscription gameEvents;
};

// The rules' sources over the game's own managers.
class DailyQuestReminderSource final : public IDailyQuestReminderSource {
 public:
  explicit DailyQuestReminderSource(features::DailyQuestManager& manager) : manager(manager) {}
  bool IsReadyToPlay() const override;
  int GetDaysLeft() const override;
  Event<bool>& DailyQuestsReset() override;

 private:
  features::DailyQuestManager& manager;
};

class VipReminderSource final : public IVipReminderSource {
 public:
  explicit VipReminderSource(features::VipManager& manager) : manager(manager) {}
  bool UserIsVip() const override;
  int GetDaysLeft() const override;
  Event<bool>& VipStateChanged() override;

 private:
  features::VipManager& manager;
};

class TournamentReminderSource final : public ITournamentReminderSource {
 public:
  TournamentReminderSource(events::TournamentCloudManager& manager, events::TournamentManager& tournament)
      : manager(manager), tournament(tournament) {}
  std::optional<DateTime> ActiveTournamentUtcEndTime() const override;
  Event<>& TournamentStateUpdated() override;
  Event<DateTime>& JoinableReminderAsked() override;

 private:
  events::TournamentCloudManager& manager;
  events::TournamentManager& tournament;
};

}  // namespace tobrin::support
