/*
 * Declares the one call that adds the analytics types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::analytics {

void RegisterAnalyticsTypes(TypeRegistry& types);

}  // namespace tobrin::analytics
