/*
 * Declares the single entry point that registers the rig types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::views {

void RegisterRigTypes(TypeRegistry& types);

}  // namespace tobrin::views
