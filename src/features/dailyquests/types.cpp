/*
 * Adds the daily quest feature's classes to the type registry in a single call, from the level
 * database and the stored records to the managers and views.
 */
#include "features/dailyquests/types.h"

#include "base/type_builder.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_dot.h"
#include "features/dailyquests/daily_quest_level_database.h"
#include "features/dailyquests/daily_quest_level_game_flow.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/dailyquests/daily_quest_view.h"
#include "features/dailyquests/daily_quest_views.h"

namespace tobrin::features {

void RegisterDailyQuestTypes(TypeRegistry& types) {
  // The level database collection loads every shipped database whose class is known, the daily quests' too.
  types.Add<DailyQuestLevelDatabase>();
  // Each type is named one by one, nested records included, and this call registers nothing else:
  // a new class of the feature has to be added to the list.
  types.Add<DailyQuestDotViewType, DailyQuestInfo, DailyQuestConfig, DailyQuestManager,
            DailyQuestManager::PersistableState, DailyQuestManager::PersistedFriendsCompletedQuestWrapper,
            DailyQuestUnlockedSessionStartPopup, BadgeManager, DailyQuestLevelGameFlow, DailyQuestInfoDialog,
            DailyQuestDot, DailyQuestFriendAvatar, DailyQuestView, DailyQuestResultView, DailyQuestWelcomeView,
            DailyQuestInfoDaysView>();
}

}  // namespace tobrin::features
