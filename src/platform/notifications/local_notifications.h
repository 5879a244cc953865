#pragma once

#include <string>

#include "base/date_time.h"
#include "base/type_builder.h"

namespace tobrin::platform {

// A reminder that the device shows at a given moment, also while the game is closed.
struct Notification {
  explicit Notification(std::string id) : Id(std::move(id)) {}

  std::string Id;
  DateTime UtcWhen;
  std::string Title;
  std::string Subtitle;
  std::string Body;
  bool IsImportant = false;
  int BadgeCount = 1;
};

class IScheduler {
 public:
  virtual ~IScheduler() = default;
  // Replaces a notification of the same id; an empty id is ignored.
  virtual void ScheduleNotification(const Notification& notification) = 0;
  // An id that is not scheduled is ignored.
  virtual void CancelNotification(const std::string& id) = 0;
};

// TODO(notifications): the local notifications' scheduler of LocalNotificationsSystemBuilder in place of this one.
// Until then no reminder is shown.
class NoLocalNotifications final : public IScheduler {
 public:
  static void Describe(TypeBuilder<NoLocalNotifications>& type) { type.Base<IScheduler>(); }

  void ScheduleNotification(const Notification&) override {}
  void CancelNotification(const std::string&) override {}
};

}  // namespace tobrin::platform
