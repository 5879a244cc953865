/*
 * Declares the function that adds Constants to a TypeRegistry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterConstantTypes(TypeRegistry& types);

}  // namespace tobrin::platform
