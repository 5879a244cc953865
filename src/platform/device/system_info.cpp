#include "platform/device/system_info.h"

#include "platform/device/activity_android.h"
#include "platform/device/operating_system_version.h"

namespace tobrin::platform {

ISystemInfo::~ISystemInfo() = default;

VersionName ISystemInfo::GetOperatingSystemVersion() const {
  return ParseOperatingSystemVersion(PlatformType::Android, ActivityAndroid::Facts().operatingSystem);
}

}  // namespace tobrin::platform
