/*
 * Declares the single entry point through which the level screens' types reach a type registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

void RegisterScreenTypes(TypeRegistry& types);

}  // namespace tobrin::level
