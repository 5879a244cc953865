#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterDeviceTypes(TypeRegistry& types);

}  // namespace tobrin::platform
