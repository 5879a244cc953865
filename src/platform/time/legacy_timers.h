#pragma once

#include "platform/time/timer_repository.h"

namespace tobrin::platform {

// Moves the countdowns that earlier versions kept as time stamps into the repository.
void UpgradeLegacyTimers(TimerRepository& repository);

}  // namespace tobrin::platform
