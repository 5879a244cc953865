/*
 * Adds the hunt's types to the registry that the caller passes in: first the saved data, the
 * manager and its popups, then the game flow, the map with its dots and buttons, and the info
 * view. A new type needs its own entry here.
 */
#include "events/treasurehunt/types.h"

#include "base/type_builder.h"
#include "events/treasurehunt/treasure_hunt_config.h"
#include "events/treasurehunt/treasure_hunt_game_flow.h"
#include "events/treasurehunt/treasure_hunt_manager.h"
#include "events/treasurehunt/treasure_hunt_map.h"
#include "events/treasurehunt/treasure_hunt_views.h"

namespace tobrin::events {

void RegisterTreasureHuntTypes(TypeRegistry& types) {
  types.Add<TreasureHuntInstanceCustomData, TreasureHuntTypeCustomData, TreasureHuntMetaData, TreasureHuntManager,
            TreasureHuntStartPopup, TreasureHuntSessionStartPopup, TreasureHuntEndPopup>();
  types.Add<TreasureHuntGameFlow, TreasureHuntMapView, TreasureHuntMapDot, TreasureHuntLevelDot, TreasureHuntChest,
            TreasureHuntMapButtonView, TreasureHuntMapButton, TreasureHuntRewardInfoView>();
}

}  // namespace tobrin::events
