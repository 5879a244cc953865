#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

// Registers the types of this folder, after those of support.
void RegisterFeaturesTypes(TypeRegistry& types);

}  // namespace tobrin::features
