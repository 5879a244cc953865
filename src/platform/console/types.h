/*
 * Declares the function that adds the console's reflected types to a TypeRegistry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterConsoleTypes(TypeRegistry& types);

}  // namespace tobrin::platform
