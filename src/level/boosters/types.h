#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

// The boosters' types, after those of puzzle.
void RegisterBoosterTypes(TypeRegistry& types);

}  // namespace tobrin::level
