/*
 * Declares the call that registers the puzzle's types, its pieces included.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::puzzle {

void RegisterPuzzleTypes(TypeRegistry& types);

}  // namespace tobrin::puzzle
