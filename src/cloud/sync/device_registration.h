#pragma once

#include "base/routine.h"

namespace tobrin::cloud {

// The device's registration with the web service, which each synchronisation run starts with (cloud/device/).
class IDeviceRegistrator {
 public:
  virtual ~IDeviceRegistrator() = default;
  // Registers when there is a reason to, and applies the answer at once. A failure changes nothing.
  virtual Routine CreateOrUpdateDevice() = 0;
};

}  // namespace tobrin::cloud
