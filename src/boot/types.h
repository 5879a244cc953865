#pragma once

#include "base/type_registry.h"

namespace tobrin::boot {

// Registers the types of this folder, after those of the folders below it.
void RegisterBootTypes(TypeRegistry& types);

}  // namespace tobrin::boot
