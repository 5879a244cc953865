/*
 * Declares the one call that adds the UI text types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterUiTextTypes(TypeRegistry& types);

}  // namespace tobrin::ui
