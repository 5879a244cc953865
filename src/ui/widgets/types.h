/*
 * Declares the call that adds the widget types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterWidgetTypes(TypeRegistry& types);

}  // namespace tobrin::ui
