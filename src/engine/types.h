#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

// Registers the types of this folder, after those of the folders below it.
void RegisterEngineTypes(TypeRegistry& types);

}  // namespace tobrin::engine
