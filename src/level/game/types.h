/*
 * Declares the call that adds the game screen's types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

void RegisterGameTypes(TypeRegistry& types);

}  // namespace tobrin::level
