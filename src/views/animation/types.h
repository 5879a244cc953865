/*
 * Declares the one call that puts the animation types into a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::views {

void RegisterAnimationTypes(TypeRegistry& types);

}  // namespace tobrin::views
