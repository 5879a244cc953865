/*
 * Declares the function that registers the settings asset's type.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterUiSettingsTypes(TypeRegistry& types);

}  // namespace tobrin::ui
