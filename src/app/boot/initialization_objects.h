#pragma once

#include <memory>
#include <vector>

#include "ads/admob/admob.h"
#include "ads/crosspromotion/rewarded_video_players.h"
#include "ads/system/ads_system.h"
#include "analytics/attribution/singular.h"
#include "analytics/crashes/crash_reports.h"
#include "app/boot/boot.h"
#include "app/providers/backup_progress.h"
#include "app/providers/game_providers.h"
#include "app/providers/new_user_settings_gift.h"
#include "app/providers/puzzle_game_implementation.h"
#include "cloud/delivery/automatic_bundles.h"
#include "cloud/delivery/managed_bundles.h"
#include "cloud/delivery/prerequisites.h"
#include "cloud/pipeline/core_system.h"
#include "cloud/web/quorvel_request.h"
#include "economy/shop/shop_manager.h"
#include "features/celebrations/celebration_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/constants/constants.h"
#include "platform/security/secure_key_store.h"
#include "playerdata/focus/app_focus_change_events.h"
#include "playerdata/settings/user_settings_upgrader.h"
#include "playerdata/sync/user_settings_provider.h"
#include "progression/main/main_progression.h"
#include "shop/placements/placements.h"
#include "shop/shop/shop_view.h"
#include "views/localization/l.h"
#include "views/wiring/ui_systems.h"

namespace tobrin::app {

// A builder finds a seed by its class, or by an interface that the class's description names.
template <class T, class... Arguments>
Instance Seed(Arguments&&... arguments) {
  return Instance::Of(std::make_shared<T>(std::forward<Arguments>(arguments)...));
}

// What the builders need and no system offers. The boot generator makes these too, outside the game, so their
// constructors only store. The offers' reward information is no seed: the offers take the one that their client
// builder makes, and the generated boot would meet that interface twice, once through the seed and once as its field.
inline std::vector<Instance> InitializationObjects() {
  return {
      Seed<analytics::CrashLogDecorator>(),
      Seed<GameSessionManagerProvider>(),
      Seed<cloud::QuorvelRequestConfiguration>(
          cloud::QuorvelRequestConfiguration{.requestTimeout = 30,
                                             .interactiveRequestTimeout = 30,
                                             .maxRequests = 2,
                                             .pauseRequests = Boot::IsGamePlaying}),
      Seed<cloud::ManagedAssetBundleManager::PauseLoadingCheck>(
          cloud::ManagedAssetBundleManager::PauseLoadingCheck{Boot::IsGamePlaying}),
      Seed<views::StringFormattingOptions>(views::StringFormattingOptions{.ThousandSeparatorOverride = U' '}),
      Seed<views::ZunderUiInitializationData>(views::ZunderUiInitializationData{
          .localizationFunction = [](std::string_view text) { return views::L::Get(text); },
          .recordDebugData = true,
          .actionQueueSize = 20,
          // Popups dim what is behind them in the game's deep blue, as deep as the art asks.
          .backQuadAlpha = 0.72f,
          .backQuadColor = Color::FromRgb(0x0A2468)}),
      Seed<playerdata::AppFocusChangeEvents>(),
      Seed<playerdata::UserSettingsManagerInitializationObject>(&playerdata::UserSettingsUpgrader::Upgrade),
      Seed<ads::MusicControlProvider>(),
      Seed<MainProgressionProvider>(),
      Seed<PuzzleGameImplementation::PlayerProgressionProvider>(),
      Seed<CameraFade>(),
      Instance::Of(features::CelebrationManager::Shared()),
      Seed<shop::Shop::ShopScreens>(),
      Seed<ads::AdMob::AdMobData>(ads::AdMob::AdMobData{.interstitialAdUnit = Constants::ADMOB_INTERSTITIAL_AD_UNIT,
                                                        .rewardedVideoAdUnit = Constants::ADMOB_REWARDED_VIDEO_AD_UNIT,
                                                        .interstitialAdPriority = 0,
                                                        .rewardedVideoAdPriority = 0}),
      Seed<ads::AdMob::AdAvailabilityProvider>(),
      Seed<cloud::AutomaticAssetBundlesParameters>(cloud::AutomaticAssetBundlesParameters{
          .Host = Constants::AUTOMATIC_ASSETBUNDLES_HOST, .GameName = Constants::AUTOMATIC_ASSETBUNDLES_GAME_NAME}),
      Seed<ads::CrossPromotionAdAvailabilityProvider>(),
      Seed<cloud::ExpirationConfiguration>(
          cloud::ExpirationConfiguration{.AssetExpirationTime = TimeSpan::FromDays(30)}),
      Seed<shop::Placements::PlacementIdentifier>(""),
      Seed<ads::CrossPromotion::RewardedVideoPlayerTypeSelector>(),
      Seed<SingularForceSKAdNetworkHandling>(),
      Seed<cloud::GwsCoreSetupData>(cloud::GwsCoreSetupData{.cloudUrl = Constants::CLOUD_URL,
                                                            .sharedGameSecret = Constants::SHARED_GAME_SECRET,
                                                            .defaultRequestTimeoutInSeconds = 30,
                                                            .interactiveRequestTimeoutInSeconds = 10}),
      Seed<platform::StandInKeyStore>(),
      Seed<NewUserSettingsGift>(),
      Seed<MainProgressionBackupProgress>(),
  };
}

}  // namespace tobrin::app
