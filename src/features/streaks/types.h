/*
 * Declares the function that enters the streak types into a caller's registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterStreakTypes(TypeRegistry& types);

}  // namespace tobrin::features
