/*
 * Declares the function that adds the effect types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterEffectTypes(TypeRegistry& types);

}  // namespace tobrin::engine
