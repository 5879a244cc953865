#pragma once

#include "base/type_registry.h"

namespace tobrin::economy {

// Registers the types of this folder, after those of playerdata.
void RegisterEconomyTypes(TypeRegistry& types);

}  // namespace tobrin::economy
