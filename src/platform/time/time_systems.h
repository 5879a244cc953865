/*
 * Declares two independent builders, one for countdowns and one for the install time, each
 * returning a struct that shares ownership of the result.
 */
#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/time/install_time.h"
#include "platform/time/time_tracker.h"

namespace tobrin::platform {

struct TimeTrackingSystem {
  std::shared_ptr<ITimeTracker> timeTracker;
};

struct TimeTrackingSystemBuilder : ISystemBuilder {
  // The tracker subscribes to these events while it is being built.
  static TimeTrackingSystem Build(IApplicationLifeCycleEvents& lifeCycle);
};

struct InstallTimeTrackingSystem {
  std::shared_ptr<IInstallTime> installTime;
};

struct InstallTimeTrackingSystemBuilder : ISystemBuilder {
  static InstallTimeTrackingSystem Build();
};

}  // namespace tobrin::platform
