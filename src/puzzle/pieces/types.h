/*
 * Declares the entry point through which the piece classes reach the registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::puzzle {

void RegisterPieceTypes(TypeRegistry& types);

}  // namespace tobrin::puzzle
