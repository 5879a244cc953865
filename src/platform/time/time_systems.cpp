/*
 * Gives the tracker and the install time a clock each and returns them behind their interfaces;
 * building either one already reads its stored times.
 */
#include "platform/time/time_systems.h"

#include "platform/time/persistent_time_tracker.h"

namespace tobrin::platform {

TimeTrackingSystem TimeTrackingSystemBuilder::Build(IApplicationLifeCycleEvents& lifeCycle) {
  return {std::make_shared<TimeTracker>(std::make_shared<QuorvelDateTime>(), lifeCycle)};
}

InstallTimeTrackingSystem InstallTimeTrackingSystemBuilder::Build() {
  return {std::make_shared<InstallTime>(std::make_shared<QuorvelDateTime>())};
}

}  // namespace tobrin::platform
