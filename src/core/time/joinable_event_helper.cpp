/*
 * Works out the time a player has left in an event and whether it can still be joined. Both
 * answers are computed afresh from the start date and the current UTC time, so `joinedAt` must be
 * in UTC too.
 */
#include "core/time/joinable_event_helper.h"

#include <algorithm>
#include <cmath>

#include "base/math.h"
#include "core/time/date_helper.h"

namespace tobrin::core {

int JoinableEventHelper::SecondsLeft(DateTime joinedAt, int eventDuration, int maxPlayTime,
                                     std::string_view startDate) {
  const DateTime eventEnd = DateHelper::GetDateTimeFromString(startDate).AddSeconds(eventDuration);
  const DateTime playEnd = joinedAt.AddSeconds(maxPlayTime);
  // Takes off what would overrun the event: with 600 seconds to play and an end 200 seconds too
  // early, 400 are allowed.
  const double allowed = maxPlayTime + std::min(0.0, std::trunc((eventEnd - playEnd).TotalSeconds()));
  return TruncateToInt(allowed - (DateTime::UtcNow() - joinedAt).TotalSeconds());
}

bool JoinableEventHelper::JoinWindowOpen(int joinWindowDuration, std::string_view startDate) {
  const DateTime start = DateHelper::GetDateTimeFromString(startDate);
  const DateTime now = DateTime::UtcNow();
  // Both ends of the window count as open.
  return now >= start && now <= start.AddSeconds(joinWindowDuration);
}

}  // namespace tobrin::core
