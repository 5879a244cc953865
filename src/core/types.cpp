#include "core/types.h"

#include "engine/types.h"

namespace tobrin::core {

void RegisterCoreTypes(TypeRegistry& types) {
  RegisterEngineTypes(types);
  types.BeginModule("Framework.Core");
}

}  // namespace tobrin::core
