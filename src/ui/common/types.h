/*
 * Declares the call that registers the toolkit's common types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::ui {

void RegisterUiCommonTypes(TypeRegistry& types);

}  // namespace tobrin::ui
