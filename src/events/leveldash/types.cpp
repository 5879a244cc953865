/*
 * Puts the level dash types into a TypeRegistry with a single call: its data records, events,
 * manager, views and popups. It includes the map and views headers for those types and builds
 * nothing itself.
 */
#include "events/leveldash/types.h"

#include "base/type_builder.h"
#include "events/leveldash/level_dash_map.h"
#include "events/leveldash/level_dash_views.h"

namespace tobrin::events {

void RegisterLevelDashTypes(TypeRegistry& types) {
  // The list is written by hand, so a new level dash type has to be added here. Nested types need
  // their own entry, as LevelDashConfig::Reward has.
  types.Add<leveldash::Entry, leveldash::LevelDashConfig, leveldash::LevelDashConfig::Reward,
            leveldash::LevelDashInstanceCustomData, leveldash::LevelDashTypeCustomData,
            leveldash::LocalPersistableState, leveldash::BaseLevelDashEvent, leveldash::LevelDashStarted,
            leveldash::LevelDashEnded, leveldash::LevelDashManager, leveldash::LevelDashViewController,
            leveldash::LevelDashStartView, leveldash::LevelDashLeaderboardItem, leveldash::LevelDashLeaderboardView,
            leveldash::LevelDashRewardView, leveldash::LevelDashEndedView, leveldash::LevelDashStartPopup,
            leveldash::LevelDashEndPopup, leveldash::LevelDashStartSessionPopup, leveldash::LevelDashPreviousEndPopup,
            leveldash::LevelDashMapButton>();
}

}  // namespace tobrin::events
