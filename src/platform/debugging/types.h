/*
 * Declares the function that adds the debugging types to a TypeRegistry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterDebuggingTypes(TypeRegistry& types);

}  // namespace tobrin::platform
