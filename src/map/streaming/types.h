#pragma once

#include "base/type_registry.h"

namespace tobrin::map {

// The streamer, its records, the tiles, the map's bundles and its placed decorations.
void RegisterStreamingTypes(TypeRegistry& types);

}  // namespace tobrin::map
