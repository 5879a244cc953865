/*
 * Declares the call that adds the level dash types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterLevelDashTypes(TypeRegistry& types);

}  // namespace tobrin::events
