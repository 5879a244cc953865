#pragma once

#include "base/type_registry.h"

namespace tobrin::liveops {

// Registers the types of this folder, after those of playerdata.
void RegisterLiveOpsTypes(TypeRegistry& types);

}  // namespace tobrin::liveops
