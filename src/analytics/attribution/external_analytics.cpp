/*
 * Passes each tracked event to the registered listeners in the order of their registration.
 */
#include "analytics/attribution/external_analytics.h"

#include <algorithm>

namespace tobrin::analytics {

void ExternalAnalytics::RegisterListener(std::shared_ptr<IExternalAnalyticsListener> listener) {
  if (std::ranges::count(listeners, listener) == 0) listeners.push_back(std::move(listener));
}

void ExternalAnalytics::Track(std::string_view eventName, const Any& value) {
  // Loops over a copy, so a listener that registers another one inside Track cannot invalidate the
  // iteration.
  for (const auto& listener : std::vector(listeners)) listener->Track(eventName, value);
}

}  // namespace tobrin::analytics
