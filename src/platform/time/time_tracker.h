#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "base/event.h"

namespace tobrin::platform {

// A named countdown in whole seconds of the device's clock. It runs on while the game is closed.
class ITimer {
 public:
  virtual ~ITimer() = default;
  virtual const std::string& GetIdentifier() const = 0;
  // In Unix seconds.
  virtual int64_t GetTimeStarted() const = 0;
  virtual int GetDuration() const = 0;
  // Neither is ever negative.
  virtual int GetTimePassedInSeconds() const = 0;
  virtual int GetTimeLeftInSeconds() const = 0;
  bool HasExpired() const { return GetTimeLeftInSeconds() < 1; }
};

// Keeps the timers. Every change is saved, and a timer whose start lies in the future, because the clock was set back,
// begins anew when the game starts or returns to the foreground.
class ITimeTracker {
 public:
  // The duration of a stopwatch.
  static constexpr int kNeverExpires = INT32_MAX;

  virtual ~ITimeTracker() = default;
  bool HasTimer(std::string_view identifier) const { return GetTimer(identifier) != nullptr; }
  // Null when there is none.
  virtual std::shared_ptr<ITimer> GetTimer(std::string_view identifier) const = 0;
  // Starts now, in place of any timer of that name.
  virtual void AddTimer(std::string identifier, int durationInSeconds) = 0;
  // Null, or a timer that is gone already, changes nothing.
  virtual void RemoveTimer(const std::shared_ptr<ITimer>& timer) = 0;

  // Within a second of a timer's end, once the boot has completed. The timer is removed afterwards; a listener may add
  // a new one of the same name.
  Event<const std::shared_ptr<ITimer>&> TimerExpired;
};

}  // namespace tobrin::platform
