/*
 * Supplies the third run of the joined list, between the entries that end with
 * InventorySystemBuilder and those that begin with ShopManagerSystemBuilder. Moving an entry from
 * here to another run therefore changes its rank against whole runs, not just against its
 * neighbours here.
 */
#include "app/boot/all_system_builders.h"
#include "app/boot/system_builders.h"

namespace tobrin::app {

std::vector<const Type*> SystemBuilders3() {
  // With 24 entries in each of the two runs before, LevelDatabaseSystemBuilder has index 48 and
  // ShopItemPurchasingSystemBuilder 71. Rank counts only between builders that are ready: a later
  // one that is ready need not wait for an earlier one that is not.
  return {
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
  };
}

}  // namespace tobrin::app
