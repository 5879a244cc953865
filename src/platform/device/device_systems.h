#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "platform/device/system_info.h"

namespace tobrin::platform {

struct SystemInfoSystem {
  std::shared_ptr<ISystemInfo> systemInfo;
};

struct SystemInfoHelperSystemBuilder : ISystemBuilder {
  static SystemInfoSystem Build() { return {std::make_shared<SystemInfo>()}; }
};

// The device utilities are all static.
struct DeviceUtilsSystemBuilder : ISystemBuilder {
  static void Build() {}
};

}  // namespace tobrin::platform
