/*
 * Declares the one call that registers the VIP club's types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::features {

void RegisterVipTypes(TypeRegistry& types);

}  // namespace tobrin::features
