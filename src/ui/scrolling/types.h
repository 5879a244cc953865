/*
 * Declares the call that adds the scrolling types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterScrollingTypes(TypeRegistry& types);

}  // namespace tobrin::ui
