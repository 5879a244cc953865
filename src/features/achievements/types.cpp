/*
 * Enters the mission, achievement config, manager and view types in the given registry through a
 * single Add call, so a new achievement type belongs in that list.
 */
#include "features/achievements/types.h"

#include "base/type_builder.h"
#include "features/achievements/achievement_views.h"

namespace tobrin::features {

void RegisterAchievementTypes(TypeRegistry& types) {
  types.Add<MissionDefinition::ThresholdType, MissionDefinition, MissionDatabase, AchievementInfo, AchievementsConfig,
            AchievementsManager, AchievementsManager::PersistableState, AchievementItem, AchievementsView,
            AchievementsNotificationView>();
}

}  // namespace tobrin::features
