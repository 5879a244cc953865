/*
 * Declares the function that adds the database's asset types to a TypeRegistry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterDatabaseTypes(TypeRegistry& types);

}  // namespace tobrin::platform
