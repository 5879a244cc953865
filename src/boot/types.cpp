#include "boot/types.h"

#include "core/types.h"

namespace tobrin::boot {

void RegisterBootTypes(TypeRegistry& types) {
  RegisterCoreTypes(types);
  types.BeginModule("Framework.Boot");
}

}  // namespace tobrin::boot
