#pragma once

#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/type_builder.h"

// Reminders that the device shows while the game is not running. A module schedules one under an id of its own, and
// scheduling that id again replaces it. The scheduler itself is the support module's; modules below it see only this.
namespace tobrin::platform::LocalNotifications {

struct Notification {
  static void Describe(TypeBuilder<Notification>& type) {
    type.Json("utcWhen", &Notification::UtcWhen)
        .Json("title", &Notification::Title)
        .Json("subtitle", &Notification::Subtitle)
        .Json("body", &Notification::Body)
        .Json("isImportant", &Notification::IsImportant)
        .Json("badgeCount", &Notification::BadgeCount)
        .Json("id", &Notification::Id);
  }
  Notification() = default;
  explicit Notification(std::string id) : Id(std::move(id)) {}

  DateTime UtcWhen;
  std::optional<std::string> Title;
  std::string Subtitle;
  std::string Body;
  bool IsImportant = false;  // posted on the intrusive channel
  int BadgeCount = 1;
  std::string Id;
};

class IScheduler {
 public:
  virtual ~IScheduler() = default;
  virtual void EnableNotifications() = 0;
  virtual void DisableNotifications() = 0;
  // Replaces a notification of the same id; an empty id is ignored.
  virtual void ScheduleNotification(const Notification& notification) = 0;
  // An id that is not scheduled is ignored.
  virtual void CancelNotification(const std::string& id) = 0;
  virtual bool AreNotificationsEnabled() const = 0;
  // A record whose time has passed counts as absent.
  virtual bool Contains(const std::string& id) = 0;
};

}  // namespace tobrin::platform::LocalNotifications
