/*
 * Declares the single call that registers the sound types.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::platform {

void RegisterSoundTypes(TypeRegistry& types);

}  // namespace tobrin::platform
