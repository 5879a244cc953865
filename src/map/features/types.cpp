/*
 * Adds the shared instance data and side button to the given registry.
 */
#include "map/features/types.h"

#include "map/features/map_feature_handler.h"

namespace tobrin::map {

void RegisterFeatureTypes(TypeRegistry& types) { types.Add<MapFeatureInstanceCustomData, MapFeatureSideButton>(); }

}  // namespace tobrin::map
