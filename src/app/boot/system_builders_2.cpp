/*
 * Supplies the second run of the joined list, which SystemBuilders appends straight after the
 * first. The vector is made anew on each call and holds plain pointers, so dropping it destroys
 * none of the types they point to.
 */
#include "app/boot/all_system_builders.h"
#include "app/boot/system_builders.h"

namespace tobrin::app {

std::vector<const Type*> SystemBuilders2() {
  // The first run has 24 entries, so DeviceUtilsSystemBuilder lands at index 24 of the joined list
  // and InventorySystemBuilder at 47. An entry added to the first run shifts these numbers, but
  // not the order of the entries among themselves.
  return {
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
  };
}

}  // namespace tobrin::app
