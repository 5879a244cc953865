#include "features/types.h"

#include "features/achievements/achievement_views.h"
#include "features/celebrations/celebration_view.h"
#include "features/dailyquests/badge_manager.h"
#include "features/dailyquests/daily_quest_dot.h"
#include "features/dailyquests/daily_quest_level_database.h"
#include "features/dailyquests/daily_quest_level_game_flow.h"
#include "features/dailyquests/daily_quest_manager.h"
#include "features/dailyquests/daily_quest_view.h"
#include "features/dailyquests/daily_quest_views.h"
#include "features/developer/developer_view.h"
#include "features/engagement/engagement_rewards.h"
#include "features/engagement/engagement_rewards_flow.h"
#include "features/engagement/reengagement_rewards.h"
#include "features/eventshub/events_view.h"
#include "features/offers/special_offer_view.h"
#include "features/offers/special_offers.h"
#include "features/offers/special_offers_system.h"
#include "features/presents/presents_manager.h"
#include "features/social/friend_selection.h"
#include "features/social/inbox_view.h"
#include "features/social/share_views.h"
#include "features/social/social_popups.h"
#include "features/streaks/hot_streak.h"
#include "features/streaks/hot_streak_views.h"
#include "features/streaks/piggy_bank.h"
#include "features/streaks/piggy_bank_map.h"
#include "features/streaks/piggy_bank_views.h"
#include "features/surveys/survey_manager.h"
#include "features/surveys/survey_views.h"
#include "features/vip/vip_manager.h"
#include "features/vip/vip_views.h"
#include "features/whatsnew/whats_new_manager.h"

namespace tobrin::features {

void RegisterFeaturesTypes(TypeRegistry& types) {
  types.Add<CelebrationManager, CelebrationItem, CelebrationTrophy, CelebrationSongItem, CelebrationView>();
  types.Add<PiggyBankConfig, PiggyBankPersistableState, PiggyBankBasicEvent, PiggyBankContentClaimedEvent,
            PiggyBankContentPurchasedEvent, PiggyBankManager>();
  types.Add<PiggyBankView, PiggyBankViewExtension, PiggyBankTutorialView, PiggyBankTutorialViewExtensions,
            PiggyBankOfferView, PiggyBankOfferViewExtensions, PiggyBankTutorialPopup, PiggyBankFreeOpenPopup,
            PiggyBankIcon, PiggyBankSideMapButton, PiggyBankMapButton, PiggyBankCollectorView,
            PiggyBankVisualSettings>();
  types.Add<HotStreakTier, HotStreakConfig, HotStreakMetaData, HotStreakInstanceCustomData, HotStreakTypeCustomData,
            HotStreakBasicEven, HotStreakTierReached, HotStreakLost, HotStreakManager, HotStreakStartPopup,
            HotStreakProgressPopup, HotStreakSessionPopup, HotStreakSpeedometer, HotStreakBonus, HotStreakMapButton,
            TNWHotStreakMapButton, HotStreakProgressView, TNWHotStreakProgressView>();
  types.Add<SpecialOfferCustomData, SpecialOfferInstanceCustomData, SpecialOfferTypeEnum, SpecialOfferTemplate,
            SpecialOfferOverview, SpecialOfferNewPrice, SpecialOfferOldPrice, SpecialOfferDiscount, SpecialOfferTimer,
            SpecialOfferBuyNow, SpecialOfferRewards, SpecialOfferMetaData, SpecialOffersConfig, SpecialOffersHandler>();
  types.Add<SpecialOffersRewardInformationProvider, SpecialOffersSorter, FlowStartedReason, DeactivationReason,
            SpecialOfferBasicEvent, SpecialOfferPurchaseBasicEvent, SpecialOfferActivatedEvent,
            SpecialOfferFlowStartedEvent, SpecialOfferDeactivatedEvent, SpecialOfferBuyStartedEvent,
            SpecialOfferBuyPurchasedEvent, SpecialOfferBuyAbortedEvent, SpecialOfferSelectorNoOfferAvailableEvent,
            RemoveAllSpecialOffersCommandHandler, SpecialOfferView, RewardLayout, SpecialOfferStartSessionPopup,
            SpecialOfferNewOfferPopup, SpecialOfferSideMapButton, SpecialOfferRewardView,
            SpecialOfferRewardViewExtension>();
  // The level database collection loads every shipped database whose class is known, the daily quests' too.
  types.Add<DailyQuestLevelDatabase>();
  types.Add<DailyQuestDotViewType, DailyQuestInfo, DailyQuestConfig, DailyQuestManager,
            DailyQuestManager::PersistableState, DailyQuestManager::PersistedFriendsCompletedQuestWrapper,
            DailyQuestUnlockedSessionStartPopup, BadgeManager, DailyQuestLevelGameFlow, DailyQuestInfoDialog,
            DailyQuestDot, DailyQuestFriendAvatar, DailyQuestView, DailyQuestResultView, DailyQuestWelcomeView,
            DailyQuestInfoDaysView>();
  types.Add<VipProgramConfig, VipManager, VipManager::PersistableState, VipReminderPopup, VipUnlockedPopup,
            VipProgramNotSubscriberView, VipChest, VipProgramSubscriberView>();
  types.Add<PresentsConfig, PresentsManager, PresentsManager::PersistableState, GotPresentsView>();
  types.Add<WhatsNewConfig, WhatsNewManager, WhatsNewView>();
  types.Add<MissionDefinition::ThresholdType, MissionDefinition, MissionDatabase, AchievementInfo, AchievementsConfig,
            AchievementsManager, AchievementsManager::PersistableState, AchievementItem, AchievementsView,
            AchievementsNotificationView>();
  types.Add<DeveloperView, TestLevelEndedView>();
  types.Add<EventsView, LastLevelCompletedManager, LastLevelCompletedView>();
  types.Add<SurveyButtonData, SurveyIntroData, SurveyAnswerData, SurveyQuestionData, SurveyGroupData, SurveyRewardData,
            SurveyMetaData, SurveyResultsEvent, SurveyNormalFeatureTypeHandler, SurveyManager, SurveyNormalPopup,
            SurveyButton, SurveyButtonLocalization, SurveyMultiOptionsView, SurveyIntroView, SurveyQuestionnaireView,
            SurveyRewardView>();
  types.Add<PersistedRewardIdentifier, PersistedRewardIdentifiers, EngagementRewardsCommands, EngagementRewardView,
            ClaimView, AlreadyClaimedView, FailedView, EngagementRewardsClaimCommands>();
  types.Add<ReengagementRewardsConfig, ReengagementRewardsState, ReengagementRewardManager, ReengagementRewardPopup,
            ReengagementRewardsView, ReengagementRewardsLevelFilter>();
  types.Add<PlayWithFriendsManager, SendLivesToFriendsManager, FacebookNotificationManager, PlayWithFriendsView>();
  types.Add<InboxItem, InboxView>();
  types.Add<FacebookFriendSelectItem, FacebookSelectFriendsAndRequestView, FacebookSelectFriendsAndRequest>();
  types.Add<LevelFriendShareItem, FacebookShareBeatAFriendView>();
}

}  // namespace tobrin::features
