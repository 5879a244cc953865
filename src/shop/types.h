#pragma once

#include "base/type_registry.h"

namespace tobrin::shop {

// Registers the types of this folder, after those of map.
void RegisterShopTypes(TypeRegistry& types);

}  // namespace tobrin::shop
