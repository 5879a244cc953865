#pragma once

#include "base/type_registry.h"

namespace tobrin::playerdata {

// Registers the types of this folder. Its providers come first in the save game's order.
void RegisterPlayerDataTypes(TypeRegistry& types);

}  // namespace tobrin::playerdata
