#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterConfigurationTypes(TypeRegistry& types);

}  // namespace tobrin::platform
