#pragma once

#include "base/type_registry.h"

namespace tobrin::views {

// Registers the types of this folder, after those of the folders below it.
void RegisterViewsTypes(TypeRegistry& types);

}  // namespace tobrin::views
