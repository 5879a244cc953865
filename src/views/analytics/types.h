/*
 * Declares the call that adds the view analytics types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::views {

void RegisterViewAnalyticsTypes(TypeRegistry& types);

}  // namespace tobrin::views
