/*
 * Adds the tier selection event and the tier configuration to the registry.
 */
#include "platform/performance/types.h"

#include "platform/performance/device_tier.h"

namespace tobrin::platform {

void RegisterPerformanceTypes(TypeRegistry& types) { types.Add<DeviceTierSelectedEvent, TieredPerformanceConfig>(); }

}  // namespace tobrin::platform
