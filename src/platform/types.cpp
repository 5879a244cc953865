/*
 * Fills the type registry for the platform layer by calling one registration function per
 * subfolder, in a fixed order.
 */
#include "platform/types.h"

#include "boot/types.h"
#include "platform/assets/types.h"
#include "platform/configuration/types.h"
#include "platform/console/types.h"
#include "platform/constants/types.h"
#include "platform/database/types.h"
#include "platform/debugging/types.h"
#include "platform/device/types.h"
#include "platform/lifecycle/types.h"
#include "platform/performance/types.h"
#include "platform/session/types.h"
#include "platform/sound/types.h"

namespace tobrin::platform {

void RegisterPlatformTypes(TypeRegistry& types) {
  // Stays ahead of BeginModule, so that the boot types are registered before the platform's module
  // is begun. A registration for another platform subfolder belongs among the calls after it.
  RegisterBootTypes(types);
  types.BeginModule("com.quorvelgames.platform");
  RegisterSettingsAssetTypes(types);
  RegisterConfigurationTypes(types);
  RegisterConsoleTypes(types);
  RegisterConstantTypes(types);
  RegisterDebuggingTypes(types);
  RegisterDeviceTypes(types);
  RegisterLifeCycleEventTypes(types);
  RegisterPerformanceTypes(types);
  RegisterSessionTypes(types);
  RegisterSoundTypes(types);
  RegisterDatabaseTypes(types);
}

}  // namespace tobrin::platform
