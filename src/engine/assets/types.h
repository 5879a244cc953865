/*
 * Declares the call that adds the asset types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterAssetTypes(TypeRegistry& types);

}  // namespace tobrin::engine
