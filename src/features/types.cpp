#include "features/types.h"

#include "features/achievements/achievement_views.h"
#include "features/celebrations/celebration_view.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/developer/developer_view.h"
#include "features/presents/presents_manager.h"
#include "features/vip/vip_manager.h"
#include "features/whatsnew/whats_new_manager.h"

namespace tobrin::features {

void RegisterFeaturesTypes(TypeRegistry& types) {
  types.Add<CelebrationManager, CelebrationItem, CelebrationTrophy, CelebrationSongItem, CelebrationView>();
  types.Add<TournamentRank, DailyQuestDotViewType, DailyQuestInfo, DailyQuestConfig, DailyQuestManager,
            DailyQuestManager::PersistableState, DailyQuestManager::PersistedFriendsCompletedQuestWrapper,
            DailyQuestUnlockedSessionStartPopup, BadgeManager>();
  types.Add<VipProgramConfig, VipManager, VipManager::PersistableState, VipReminderPopup, VipUnlockedPopup>();
  types.Add<PresentsConfig, PresentsManager, PresentsManager::PersistableState, GotPresentsView>();
  types.Add<WhatsNewConfig, WhatsNewManager, WhatsNewView>();
  types.Add<MissionDefinition::ThresholdType, MissionDefinition, MissionDatabase, AchievementInfo, AchievementsConfig,
            AchievementsManager, AchievementsManager::PersistableState, AchievementItem, AchievementsView,
            AchievementsNotificationView>();
  types.Add<DeveloperView, TestLevelEndedView>();
}

}  // namespace tobrin::features
