#pragma once

#include <filesystem>
#include <memory>

#include "sdk/native/stand_in_state.h"
#include "sdk/notifications/notification_plugin.h"

namespace tobrin::sdk {

// The notifications of a phone, played by the desktop. What is scheduled is kept in stand-ins/notifications.json; those
// whose time came while the game was away are shown on the system overlay when it comes back. With "fail": true there,
// sending throws, as a broken system service does.
//
// The file is written as the preferences commit, in which the game keeps its own record of what it scheduled: the
// changes of one frame reach the disk together, so a game killed in that frame has lost both, and a start that cancels
// and places all its reminders writes the file once.
class DesktopNotifications final : public NotificationPlugin {
 public:
  static std::shared_ptr<DesktopNotifications> Install(const std::filesystem::path& dataFolder);
  explicit DesktopNotifications(const std::filesystem::path& dataFolder);

  void RegisterNotificationChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotification& notification, std::string_view channelId) override;
  void UpdateScheduledNotification(int id, const LocalNotification& notification, std::string_view channelId) override;
  void CancelNotification(int id) override;
  void CancelAllNotifications() override;

  // Those whose time has come, which leave the list.
  void ShowDue();

  // What the system holds, by the numbers that sending gave: each one's "title", "text", "fireTime" and "channel".
  Hashtable Scheduled() const;

 private:
  void Changed() { unwritten = true; }
  void WriteChanges();

  StandInState state;
  bool unwritten = false;
};

}  // namespace tobrin::sdk
