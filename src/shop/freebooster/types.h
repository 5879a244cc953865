/*
 * Declares the call that registers the free booster types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::shop::FreeBooster {

void RegisterFreeBoosterTypes(TypeRegistry& types);

}  // namespace tobrin::shop::FreeBooster
