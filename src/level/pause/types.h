#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

// The pause menu's types.
void RegisterPauseTypes(TypeRegistry& types);

}  // namespace tobrin::level
