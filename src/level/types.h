#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

// Registers the types of this folder, after those of progression and the puzzle.
void RegisterLevelTypes(TypeRegistry& types);

}  // namespace tobrin::level
