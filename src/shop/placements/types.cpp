/*
 * Registers the placements config, its config data and their runnable data with the type registry.
 */
#include "shop/placements/types.h"

#include "shop/placements/placements.h"

namespace tobrin::shop::Placements {

void RegisterPlacementsTypes(TypeRegistry& types) {
  types.Add<PlacementConfigData::PlacementRunnableData, PlacementConfigData, PlacementsConfig>();
}

}  // namespace tobrin::shop::Placements
