/*
 * Adds level rush's reward and config data, manager, popups, components and views to the type
 * registry in one call. The provider is left out, as it has no Describe to register it with.
 */
#include "events/levelrush/types.h"

#include "base/type_builder.h"
#include "events/levelrush/level_rush_config.h"
#include "events/levelrush/level_rush_manager.h"
#include "events/levelrush/level_rush_views.h"

namespace tobrin::events {

void RegisterLevelRushTypes(TypeRegistry& types) {
  types.Add<LevelRushConfig::Reward, LevelRushConfig, LevelRushInstanceCustomData, LevelRushManager,
            LevelRushStartedPopup, LevelRushLocalStartedPopup, LevelRushStartupPopup, LevelRushRewardPopup,
            LevelRushEndedPopup>();
  types.Add<LevelRushPresent, LevelRushRewardItem, LevelRushStartView, LevelRushEndedView, LevelRushPresentInfoView,
            LevelRushRewardView>();
}

}  // namespace tobrin::events
