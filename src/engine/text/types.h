/*
 * Declares the call with which RegisterEngineTypes adds the text types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterTextTypes(TypeRegistry& registry);

}  // namespace tobrin::engine
