#include "platform/device/types.h"

#include "platform/device/system_info_commands.h"

namespace tobrin::platform {

void RegisterDeviceTypes(TypeRegistry& types) { types.Add<SystemInfoHelperConsoleCommands>(); }

}  // namespace tobrin::platform
