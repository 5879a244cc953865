/*
 * Declares the one call that enters the achievement types in a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterAchievementTypes(TypeRegistry& types);

}  // namespace tobrin::features
