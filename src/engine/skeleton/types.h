/*
 * Declares the one call that enters the skeleton types into a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterSkeletonTypes(TypeRegistry& types);

}  // namespace tobrin::engine
