#include "events/featuremaps/feature_notifications.h"

#include "base/text.h"
#include "support/notifications/notification_manager.h"

namespace tobrin::events {

double HoursOf(std::chrono::seconds timeSpan) {
  return std::chrono::duration<double, std::ratio<3600>>(timeSpan).count();
}

std::string FeatureReminderText(std::string_view translated, std::chrono::seconds timeLeft) {
  return Format(translated, support::NotificationManager::GetUserNameForNotification(), HoursOf(timeLeft), "🎁");
}

}  // namespace tobrin::events
