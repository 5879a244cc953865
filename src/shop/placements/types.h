/*
 * Declares the one call that adds the placement types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::shop::Placements {

void RegisterPlacementsTypes(TypeRegistry& types);

}  // namespace tobrin::shop::Placements
