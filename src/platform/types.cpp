#include "platform/types.h"

#include "boot/types.h"

namespace tobrin::platform {

void RegisterPlatformTypes(TypeRegistry& types) {
  RegisterBootTypes(types);
  types.BeginModule("com.quorvelgames.platform");
}

}  // namespace tobrin::platform
