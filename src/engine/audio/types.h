/*
 * Declares the function that adds the audio types to a registry.
 */
#pragma once

#include "base/type_registry.h"

namespace tobrin::engine {

void RegisterAudioTypes(TypeRegistry& registry);

}  // namespace tobrin::engine
