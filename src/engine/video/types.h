/*
 * Declares the call with which RegisterEngineTypes adds the video types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterVideoTypes(TypeRegistry& registry);

}  // namespace tobrin::engine
