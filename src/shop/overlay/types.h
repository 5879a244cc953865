#pragma once

#include "base/type_registry.h"

namespace tobrin::shop {

// The currency overlay and the coin widgets.
void RegisterOverlayTypes(TypeRegistry& types);

}  // namespace tobrin::shop
