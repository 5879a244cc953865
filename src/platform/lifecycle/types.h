#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterLifeCycleEventTypes(TypeRegistry& types);

}  // namespace tobrin::platform
