#pragma once

#include <cstdint>

#include "core/time/clock.h"
#include "platform/cloud/cloud_response_events.h"

namespace tobrin::platform {

struct TimeCheckingInitializationData {
  int OffsetInMillisecondsToShowWarning = 0;
};

// Compares the device's clock with the web service's at each of its answers.
class TimeChecker : public Object {
 public:
  TimeChecker(TimeCheckingInitializationData settings, ICloudResponseEvents& cloudResponseEvents,
              const IQuorvelDateTime& clock);

  // Positive when the device is ahead.
  int64_t GetTimeOffsetInMilliseconds() const { return timeOffsetMilliseconds; }

  // At every answer while the offset is too large, and once when it no longer is.
  Event<int64_t> OffsetDetected;
  Event<> OffsetStopped;

 private:
  void OnServerTime(int serverTime);

  TimeCheckingInitializationData settings;
  const IQuorvelDateTime& clock;
  int64_t timeOffsetMilliseconds = 0;
};

}  // namespace tobrin::platform
