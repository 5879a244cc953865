#pragma once

#include "base/type_registry.h"

namespace tobrin::app {

// Every type of the game and its framework.
void RegisterGameTypes(TypeRegistry& types);

}  // namespace tobrin::app
