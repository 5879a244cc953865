#pragma once

#include "base/type_registry.h"

namespace tobrin::map {

// The games club's welcome gift.
void RegisterGiftTypes(TypeRegistry& types);

}  // namespace tobrin::map
