/*
 * Registers the boot module's LifecycleBroadcaster, once the core types have gone in before it.
 */
#include "boot/types.h"

#include "boot/lifecycle/lifecycle_broadcaster.h"
#include "core/types.h"

namespace tobrin::boot {

void RegisterBootTypes(TypeRegistry& types) {
  RegisterCoreTypes(types);
  types.BeginModule("com.quorvelgames.boot");
  types.Add<LifecycleBroadcaster>();
}

}  // namespace tobrin::boot
