/*
 * Fills one registry with the types of the feature folders. Some are added directly, from the
 * headers included here. The folders with a types.h of their own (streaks, offers, daily quests,
 * VIP, achievements, surveys, engagement and social) get the same registry through their function
 * and keep their lists themselves, so a type added there needs no change here.
 */
#include "features/types.h"

#include "features/achievements/types.h"
#include "features/celebrations/celebration_view.h"
#include "features/dailyquests/types.h"
#include "features/developer/developer_view.h"
#include "features/engagement/types.h"
#include "features/eventshub/events_view.h"
#include "features/offers/types.h"
#include "features/presents/presents_button.h"
#include "features/presents/presents_manager.h"
#include "features/social/types.h"
#include "features/streaks/types.h"
#include "features/surveys/types.h"
#include "features/vip/types.h"
#include "features/whatsnew/whats_new_manager.h"

namespace tobrin::features {

void RegisterFeaturesTypes(TypeRegistry& types) {
  types.Add<CelebrationManager, CelebrationItem, CelebrationTrophy, CelebrationSongItem, CelebrationView>();
  RegisterStreakTypes(types);
  RegisterOfferTypes(types);
  RegisterDailyQuestTypes(types);
  RegisterVipTypes(types);
  types.Add<PresentsConfig, PresentsManager, PresentsManager::PersistableState, GotPresentsView, PresentsButton>();
  types.Add<WhatsNewConfig, WhatsNewManager, WhatsNewView>();
  RegisterAchievementTypes(types);
  types.Add<DeveloperView, TestLevelEndedView>();
  types.Add<EventsView, LastLevelCompletedManager, LastLevelCompletedView>();
  RegisterSurveyTypes(types);
  RegisterEngagementTypes(types);
  RegisterSocialTypes(types);
}

}  // namespace tobrin::features
