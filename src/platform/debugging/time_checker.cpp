/*
 * Turns each server time into an offset, the device's clock minus the server's, and raises an
 * event according to this offset and the one before it.
 */
#include "platform/debugging/time_checker.h"

#include <cstdlib>

namespace tobrin::platform {

TimeChecker::TimeChecker(TimeCheckingInitializationData settings, ICloudResponseEvents& cloudResponseEvents,
                         const IQuorvelDateTime& clock)
    : settings(settings), clock(clock) {
  cloudResponseEvents.ServerTimeUpdated.Add(this, &TimeChecker::OnServerTime);
}

void TimeChecker::OnServerTime(int serverTime) {
  const int64_t offset =
      (clock.UtcNow() - DateTime::FromUnixSeconds(serverTime)).ticks / TimeSpan::kTicksPerMillisecond;
  if (std::abs(offset) > settings.OffsetInMillisecondsToShowWarning) {
    OffsetDetected.Raise(offset);
  } else if (std::abs(timeOffsetMilliseconds) > settings.OffsetInMillisecondsToShowWarning) {
    // With a limit of 60'000, offsets of 90'000, 500 and 400 raise OffsetDetected, then
    // OffsetStopped, then nothing.
    OffsetStopped.Raise();
  }
  // Stored last, because the branch above needs the previous offset. A handler that calls
  // GetTimeOffsetInMilliseconds during the event still gets that one.
  timeOffsetMilliseconds = offset;
}

}  // namespace tobrin::platform
