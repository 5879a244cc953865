#pragma once

#include "base/type_registry.h"

namespace tobrin::map {

// The shared base of map features.
void RegisterFeatureTypes(TypeRegistry& types);

}  // namespace tobrin::map
