#pragma once

#include <vector>

#include "accounts/account/account_system.h"
#include "accounts/apple/apple_account.h"
#include "accounts/apple/apple_signin.h"
#include "accounts/authentication/authentication_system.h"
#include "accounts/profile/profile_synchronization.h"
#include "ads/admob/admob.h"
#include "ads/system/ads_system.h"
#include "analytics/attribution/external_analytics.h"
#include "analytics/attribution/mobile_measurement_partner.h"
#include "analytics/attribution/singular.h"
#include "analytics/client/quorvel_analytics.h"
#include "analytics/crashes/crash_capture.h"
#include "analytics/deeplinks/deep_links.h"
#include "analytics/privacy/age_info.h"
#include "analytics/privacy/app_tracking.h"
#include "analytics/privacy/personal_data.h"
#include "analytics/privacy/player_consents.h"
#include "app/providers/personal_properties.h"
#include "app/providers/user_settings_provider_system.h"
#include "cloud/delivery/automatic_bundles.h"
#include "cloud/delivery/available_bundles.h"
#include "cloud/delivery/managed_bundles.h"
#include "cloud/delivery/prerequisites.h"
#include "cloud/delivery/url_cacher.h"
#include "cloud/device/device_system.h"
#include "cloud/external/external_account_repository.h"
#include "cloud/pipeline/core_system.h"
#include "cloud/sync/cloud_synchronizer.h"
#include "cloud/sync/configuration_synchronizer.h"
#include "cloud/user/user_system.h"
#include "cloud/web/quorvel_request.h"
#include "economy/inventory/inventory_system.h"
#include "economy/purchasing/in_app_purchase_system.h"
#include "economy/shop/shop_manager.h"
#include "economy/shop_items/game_items.h"
#include "economy/shop_items/shop_purchasing.h"
#include "features/engagement/engagement_rewards.h"
#include "features/engagement/engagement_rewards_flow.h"
#include "features/offers/special_offers_system.h"
#include "liveops/composition/feature_manager_system.h"
#include "map/crosspromotion/cross_promotion_system.h"
#include "map/crosspromotion/interstitial_side_button.h"
#include "map/popups/hard_levels_popups.h"
#include "map/popups/map_popup_manager.h"
#include "map/sidebuttons/side_map_buttons_system.h"
#include "map/streaming/map_streamer_collection.h"
#include "platform/assets/build_support_system.h"
#include "platform/configuration/configuration_system.h"
#include "platform/debugging/debugging_systems.h"
#include "platform/device/device_systems.h"
#include "platform/performance/device_tier.h"
#include "platform/session/game_session_manager.h"
#include "platform/time/time_systems.h"
#include "playerdata/backup/user_settings_backup.h"
#include "playerdata/settings/user_settings_system.h"
#include "playerdata/timing/time_stamp_manager.h"
#include "progression/gates/gate_manager.h"
#include "progression/hard/hard_levels_system.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_levels.h"
#include "progression/main/main_progression.h"
#include "progression/release/level_release.h"
#include "puzzle/effects/effect_pool.h"
#include "shop/placements/placements.h"
#include "social/app_requests/app_requests.h"
#include "social/facebook/facebook_system.h"
#include "social/facebook_account/facebook_account.h"
#include "social/friends/friends_synchronization.h"
#include "social/portraits/portraits.h"
#include "support/notifications/ask_for_notification.h"
#include "support/notifications/local_notifications.h"
#include "support/notifications/push_service.h"
#include "support/review/store_launcher.h"
#include "support/user_support/map_popup.h"
#include "support/user_support/user_support_system.h"
#include "views/localization/localization_system.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::app {

// Among builders that are ready the earlier one builds first, so this order decides that of listeners and popups.
// It is a header because a generated bootstrapper includes it too.
inline std::vector<const Type*> SystemBuilders() {
  return {
      &TypeOf<accounts::AccountSystemBuilder>(),
      &TypeOf<ads::AdMob::AdMobSystemBuilder>(),
      &TypeOf<ads::AdsSystemBuilder>(),
      &TypeOf<analytics::AgeInfo::AgeInfoManagerProviderSystemBuilder>(),
      &TypeOf<analytics::AgeInfo::AgeInfoManagerSystemBuilder>(),
      &TypeOf<analytics::AppCenterCrashesSystemBuilder>(),
      &TypeOf<accounts::AppleSigninSystemBuilder>(),
      &TypeOf<accounts::AppleSynchronizationSystemBuilder>(),
      &TypeOf<support::AppStoreLauncher::AppStoreLauncherSystemBuilder>(),
      &TypeOf<analytics::AppTracking::AppTrackingSystemBuilder>(),
      &TypeOf<support::AskForNotification::AskForNotificationSystemBuilder>(),
      &TypeOf<cloud::AssetBundleSystemBuilder>(),
      &TypeOf<cloud::AutomaticAssetBundlesSystemBuilder>(),
      &TypeOf<BuildSupportSystemBuilder>(),
      &TypeOf<ads::ClientSystemBuilder>(),
      &TypeOf<cloud::CloudConfigurationSystemBuilder>(),
      &TypeOf<cloud::CloudSynchronizableSystemBuilder>(),
      &TypeOf<ConfigurationSystemBuilder>(),
      &TypeOf<ads::CrossPromotionProviderSystemBuilder>(),
      &TypeOf<map::CrossPromotion::CrossPromotionSystemBuilder>(),
      &TypeOf<DebuggingToolsClientSystemBuilder>(),
      &TypeOf<DebuggingToolsSystemBuilder>(),
      &TypeOf<analytics::DeepLinking::DeepLinkingSystemBuilder>(),
      &TypeOf<cloud::DeviceSynchronizationSystemBuilder>(),
      &TypeOf<DeviceUtilsSystemBuilder>(),
      &TypeOf<puzzle::EffectPoolSystemBuilder>(),
      &TypeOf<features::EngagementRewardsSystemBuilder>(),
      &TypeOf<features::EngagementRewardsFlowSystemBuilder>(),
      &TypeOf<features::EngagementRewardsClientSystemBuilder>(),
      &TypeOf<features::EngagementRewardsPlacementSystemBuilder>(),
      &TypeOf<cloud::ExternalAccountsSynchronizationSystemBuilder>(),
      &TypeOf<analytics::ExternalAnalyticsSystemBuilder>(),
      &TypeOf<social::FacebookAppRequestsSystemBuilder>(),
      &TypeOf<social::FacebookPortraitsSystemBuilder>(),
      &TypeOf<social::FacebookSynchronizationSystemBuilder>(),
      &TypeOf<social::FacebookSystemBuilder>(),
      &TypeOf<liveops::FeatureManagerProviderSystemBuilder>(),
      &TypeOf<liveops::FeatureManagerSystemBuilder>(),
      &TypeOf<social::FriendsSynchronizationSystemBuilder>(),
      &TypeOf<economy::GameItemsSystemBuilder>(),
      &TypeOf<GameSessionSystemBuilder>(),
      &TypeOf<progression::GateProviderSystemBuilder>(),
      &TypeOf<progression::GateSystemBuilder>(),
      &TypeOf<map::HardLevelsPopupsSystemBuilder>(),
      &TypeOf<progression::HardLevelsSystemBuilder>(),
      &TypeOf<economy::InAppPurchaseSystemBuilder>(),
      &TypeOf<InstallTimeTrackingSystemBuilder>(),
      &TypeOf<economy::InventorySystemBuilder>(),
      &TypeOf<progression::LevelDatabaseSystemBuilder>(),
      &TypeOf<progression::LevelReleaseClientSystemBuilder>(),
      &TypeOf<progression::LevelReleaseSystemBuilder>(),
      &TypeOf<progression::LevelReleaseSyncEventsRegistrationSystemBuilder>(),
      &TypeOf<views::LocalizationSystemBuilder>(),
      &TypeOf<support::LocalNotifications::LocalNotificationsSystemBuilder>(),
      &TypeOf<progression::MainLevelsAdaptorSystemBuilder>(),
      &TypeOf<progression::MainLevelsSystemBuilder>(),
      &TypeOf<cloud::ManagedAssetBundleSystemBuilder>(),
      &TypeOf<map::MapPopupsSystemBuilder>(),
      &TypeOf<map::MapStreamingSystemBuilder>(),
      &TypeOf<analytics::MobileMeasurementPartner::MobileMeasurementPartnerSystemBuilder>(),
      &TypeOf<views::ZunderUISystemBuilder>(),
      &TypeOf<views::ZunderUIViewsInitializationSystemBuilder>(),
      &TypeOf<support::PushService::PushServiceSystemBuilder>(),
      &TypeOf<analytics::PersonalDataSystemBuilder>(),
      &TypeOf<app::PersonalPropertiesProviderSystemBuilder>(),
      &TypeOf<shop::Placements::PlacementSystemBuilder>(),
      &TypeOf<accounts::PlatformAuthenticationSystemBuilder>(),
      &TypeOf<analytics::PlayerConsent::PlayerConsentSystemBuilder>(),
      &TypeOf<cloud::PrerequisitesSystemBuilder>(),
      &TypeOf<accounts::ProfileSynchronizationSystemBuilder>(),
      &TypeOf<RuntimeConsoleSystemBuilder>(),
      &TypeOf<economy::ShopItemPurchasingSystemBuilder>(),
      &TypeOf<economy::ShopManagerSystemBuilder>(),
      &TypeOf<map::SideButtonsAreaForCrossPromotion::SideButtonsAreaForCrossPromotionSystemBuilder>(),
      &TypeOf<map::SideMapButtons::SideMapButtonsSystemBuilder>(),
      &TypeOf<analytics::Singular::SingularSystemBuilder>(),
      &TypeOf<features::SpecialOffersClientSystemBuilder>(),
      &TypeOf<SystemInfoHelperSystemBuilder>(),
      &TypeOf<analytics::QuorvelAnalyticsSystemBuilder>(),
      &TypeOf<cloud::QuorvelGwsApiSystemBuilder>(),
      &TypeOf<cloud::QuorvelGwsCoreSystemBuilder>(),
      &TypeOf<cloud::QuorvelRequestSystemBuilder>(),
      &TypeOf<TieredPerformanceSystemBuilder>(),
      &TypeOf<TimeTrackingSystemBuilder>(),
      &TypeOf<playerdata::TimeStampManagerSystemBuilder>(),
      &TypeOf<DebugConsoleSystemBuilder>(),
      &TypeOf<cloud::UrlCachingSystemBuilder>(),
      &TypeOf<playerdata::UserSettingsBackupSystemBuilder>(),
      &TypeOf<playerdata::UserSettingsClientManagerSystemBuilder>(),
      &TypeOf<app::UserSettingsProviderClientSystemBuilder>(),
      &TypeOf<app::UserSettingsProviderSystemBuilder>(),
      &TypeOf<support::UserSupport::MapPopup::UserSupportForMapPopupsSystemBuilder>(),
      &TypeOf<support::UserSupport::UserSupportInitializationSystemBuilder>(),
      &TypeOf<support::UserSupport::UserSupportSystemBuilder>(),
      &TypeOf<cloud::UserSynchronizationSystemBuilder>(),
      &TypeOf<views::ViewFrameworkForZunderUISystemBuilder>(),
  };
}

}  // namespace tobrin::app
