/*
 * Declares the call that makes the layout components known to a type registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterLayoutTypes(TypeRegistry& types);

}  // namespace tobrin::ui
