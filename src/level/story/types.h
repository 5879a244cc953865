/*
 * Declares a single function that takes the type registry by reference.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

void RegisterStoryTypes(TypeRegistry& types);

}  // namespace tobrin::level
