/*
 * Declares the one call that registers the treasure hunt's types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

void RegisterTreasureHuntTypes(TypeRegistry& types);

}  // namespace tobrin::events
