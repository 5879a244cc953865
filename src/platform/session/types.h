/*
 * Declares the registration of the session types with a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterSessionTypes(TypeRegistry& types);

}  // namespace tobrin::platform
