#pragma once

#include "base/type.h"

namespace tobrin::platform {

// Console commands that each log one fact.
struct SystemInfoHelperConsoleCommands {
  static void Describe(TypeBuilder<SystemInfoHelperConsoleCommands>& type);
};

}  // namespace tobrin::platform
