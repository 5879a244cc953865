/*
 * Builds the reminder text of a feature map, with the time left turned into hours.
 */
#include "events/featuremaps/feature_notifications.h"

#include "accounts/account/greeting.h"
#include "base/text.h"
#include "views/localization/l.h"

namespace tobrin::events {

double HoursOf(std::chrono::seconds timeSpan) {
  // The floating-point duration keeps the fraction: 5400 seconds give 1.5, where whole hours would
  // give 1.
  return std::chrono::duration<double, std::ratio<3600>>(timeSpan).count();
}

std::string FeatureReminderText(std::string_view translated, std::chrono::seconds timeLeft) {
  return Format(translated, accounts::GetUserNameForNotification(), L::FormatDecimal(HoursOf(timeLeft)), "🎁");
}

}  // namespace tobrin::events
