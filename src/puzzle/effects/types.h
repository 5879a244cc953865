/*
 * Declares the call that adds the effect types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::puzzle {

void RegisterSpawnedEffectTypes(TypeRegistry& types);

}  // namespace tobrin::puzzle
