/*
 * Declares the one call that adds the puzzle's database types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::puzzle {

void RegisterPuzzleDatabaseTypes(TypeRegistry& types);

}  // namespace tobrin::puzzle
