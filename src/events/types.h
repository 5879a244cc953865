#pragma once

#include "base/type_registry.h"

namespace tobrin::events {

// Registers the types of this folder, after those of features.
void RegisterEventsTypes(TypeRegistry& types);

}  // namespace tobrin::events
