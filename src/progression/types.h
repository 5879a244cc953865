#pragma once

#include "base/type_registry.h"

namespace tobrin::progression {

// Registers the types of this folder, before those of the puzzle.
void RegisterProgressionTypes(TypeRegistry& types);

}  // namespace tobrin::progression
