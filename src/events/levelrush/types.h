/*
 * Declares the one call that registers level rush's types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterLevelRushTypes(TypeRegistry& types);

}  // namespace tobrin::events
