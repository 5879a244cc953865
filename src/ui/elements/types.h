/*
 * Declares the single call that registers the element component types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterElementTypes(TypeRegistry& types);

}  // namespace tobrin::ui
