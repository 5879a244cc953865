/*
 * Declares the call that registers the title screen's view.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::level {

void RegisterTitleTypes(TypeRegistry& types);

}  // namespace tobrin::level
