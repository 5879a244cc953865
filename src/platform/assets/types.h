#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterSettingsAssetTypes(TypeRegistry& types);

}  // namespace tobrin::platform
