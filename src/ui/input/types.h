/*
 * Declares the call that registers the input component types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterUiInputTypes(TypeRegistry& types);

}  // namespace tobrin::ui
