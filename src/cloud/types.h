/*
 * Declares the call that enters cloud types in a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::cloud {

void RegisterCloudTypes(TypeRegistry& types);

}  // namespace tobrin::cloud
