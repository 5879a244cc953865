#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

// Registers the types of this folder, after those of the folders below it.
void RegisterUiTypes(TypeRegistry& types);

}  // namespace tobrin::ui
