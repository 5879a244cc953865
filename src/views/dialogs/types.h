/*
 * Declares the one call that adds the dialog types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::views {

void RegisterDialogTypes(TypeRegistry& types);

}  // namespace tobrin::views
