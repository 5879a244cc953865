#pragma once

#include <string>
#include <string_view>

#include "base/date_time.h"
#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // 4 is high, 3 the default
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  int lockScreenVisibility = 0;  // private
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;
  DateTime fireTime;  // UTC
  bool shouldAutoCancel = false;
  bool showTimestamp = false;
};

// The system's service for notifications that the device shows while the game is not running. It knows a sent one by
// the number that sending gives.
//
// As it stands here it is the service of a platform that has none.
class NotificationPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.notifications.LocalNotificationCenter";

  virtual void RegisterNotificationChannel(const NotificationChannel&) {}
  virtual int SendNotification(const LocalNotification&, std::string_view /*channelId*/) { return 0; }
  virtual void UpdateScheduledNotification(int /*id*/, const LocalNotification&, std::string_view /*channelId*/) {}
  // Whether it is still to come or shown already.
  virtual void CancelNotification(int /*id*/) {}
  virtual void CancelAllNotifications() {}
};

}  // namespace tobrin::sdk
