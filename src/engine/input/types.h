/*
 * Declares the function that adds the input types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterInputTypes(TypeRegistry& registry);

}  // namespace tobrin::engine
