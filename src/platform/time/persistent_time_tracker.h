/*
 * Joins a saved timer repository with a fiber that watches for expiry, behind the ITimeTracker
 * interface.
 */
#pragma once

#include <memory>

#include "boot/fibers/fiber.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/time/timer_repository.h"

namespace tobrin::platform {

class TimeTracker final : public Object, public ITimeTracker {
 public:
  // The timers are loaded and corrected when this returns, so GetTimer works at once; TimerExpired
  // is not raised before BootCompleted.
  TimeTracker(std::shared_ptr<const IQuorvelDateTime> clock, IApplicationLifeCycleEvents& lifeCycle);
  ~TimeTracker() override;

  std::shared_ptr<ITimer> GetTimer(std::string_view identifier) const override;
  void AddTimer(std::string identifier, int durationInSeconds) override;
  void RemoveTimer(const std::shared_ptr<ITimer>& timer) override;

 private:
  void OnBootCompleted();
  void CalibrateTimers();
  void ExpireTimers();
  // Static, so that the endless loop does not keep its own tracker alive.
  static Routine WatchForExpiry(TimeTracker* tracker);

  TimerRepository timerRepository;
  // Idle until OnBootCompleted starts it, and terminated by the destructor.
  Fiber updateFiber;
};

}  // namespace tobrin::platform
