#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

// The in-level widgets' types, after those of puzzle.
void RegisterHudTypes(TypeRegistry& types);

}  // namespace tobrin::level
