/*
 * Declares the single entry point that registers the engagement types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterEngagementTypes(TypeRegistry& types);

}  // namespace tobrin::features
