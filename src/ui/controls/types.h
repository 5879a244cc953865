/*
 * Declares the one call that registers the controls' component types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterControlTypes(TypeRegistry& types);

}  // namespace tobrin::ui
