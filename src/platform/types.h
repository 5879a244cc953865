#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

// Registers the types of this folder, after those of the folders below it.
void RegisterPlatformTypes(TypeRegistry& types);

}  // namespace tobrin::platform
