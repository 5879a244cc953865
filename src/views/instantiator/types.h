/*
 * Declares the one call that adds the instantiator types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::views {

void RegisterInstantiatorTypes(TypeRegistry& types);

}  // namespace tobrin::views
