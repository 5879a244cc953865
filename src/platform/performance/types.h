/*
 * Declares the registration of the performance types with a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterPerformanceTypes(TypeRegistry& types);

}  // namespace tobrin::platform
