#pragma once

#include "base/type_registry.h"

namespace tobrin::support {

// Registers the types of this folder, after those of shop.
void RegisterSupportTypes(TypeRegistry& types);

}  // namespace tobrin::support
