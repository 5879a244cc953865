#pragma once

#include "base/type_registry.h"

namespace tobrin::map {

// Registers the types of this folder, after those of the level.
void RegisterMapTypes(TypeRegistry& types);

}  // namespace tobrin::map
