/*
 * Registers the engine's types before beginning its own module.
 */
#include "core/types.h"

#include "engine/types.h"

namespace tobrin::core {

void RegisterCoreTypes(TypeRegistry& types) {
  RegisterEngineTypes(types);
  types.BeginModule("com.quorvelgames.core");
}

}  // namespace tobrin::core
