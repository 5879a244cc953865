#pragma once

#include "base/type_registry.h"

namespace tobrin::core {

// Registers the types of this folder, after those of the folders below it.
void RegisterCoreTypes(TypeRegistry& types);

}  // namespace tobrin::core
