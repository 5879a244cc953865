#include "platform/lifecycle/types.h"

#include "platform/lifecycle/life_cycle_events.h"

namespace tobrin::platform {

void RegisterLifeCycleEventTypes(TypeRegistry& types) { types.Add<ApplicationLifeCycleEvents>(); }

}  // namespace tobrin::platform
