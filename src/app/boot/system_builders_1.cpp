/*
 * Supplies the head of the joined list: SystemBuilders calls this run first, so its entries come
 * before those of the other three. Calling it builds no system; it only takes the address of what
 * TypeOf gives for each builder. LoadAhead makes such a call early and drops the vector, since it
 * wants just the descriptions.
 */
#include "app/boot/all_system_builders.h"
#include "app/boot/system_builders.h"

namespace tobrin::app {

std::vector<const Type*> SystemBuilders1() {
  // The position is meaningful: AccountSystemBuilder has index 0 in the joined list, so when it is
  // ready no other ready builder goes ahead of it.
  return {
      &TypeOf<accounts::AccountSystemBuilder>(),
      &TypeOf<ads::AdMob::AdMobSystemBuilder>(),
      &TypeOf<ads::AdsSystemBuilder>(),
      &TypeOf<analytics::AgeInfo::AgeInfoManagerProviderSystemBuilder>(),
      &TypeOf<analytics::AgeInfo::AgeInfoManagerSystemBuilder>(),
      &TypeOf<analytics::AppCenterCrashesSystemBuilder>(),
      &TypeOf<accounts::AppleSigninSystemBuilder>(),
      &TypeOf<accounts::AppleSynchronizationSystemBuilder>(),
      &TypeOf<platform::AppStoreLauncher::AppStoreLauncherSystemBuilder>(),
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
  };
}

}  // namespace tobrin::app
