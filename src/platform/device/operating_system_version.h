#pragma once

#include <string>

#include "platform/device/version_name.h"

namespace tobrin::platform {

enum class PlatformType { OSX, Windows, Android, IOS, Editor };

// The version in a system's description of itself, such as "Android OS 10.1 / API-29"; 0.0.1 when there is none.
VersionName ParseOperatingSystemVersion(PlatformType platform, const std::string& description);

}  // namespace tobrin::platform
