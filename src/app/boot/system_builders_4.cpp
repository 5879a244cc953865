/*
 * Supplies the tail of the joined list, which SystemBuilders appends last. A builder listed here
 * yields to any ready builder of the three earlier runs, and the order within the run settles the
 * rest.
 */
#include "app/boot/all_system_builders.h"
#include "app/boot/system_builders.h"

namespace tobrin::app {

std::vector<const Type*> SystemBuilders4() {
  // The run starts at index 72, after three runs of 24, and ViewFrameworkForZunderUISystemBuilder
  // closes the joined list at 95. An entry put after that one would be the last choice among ready
  // builders. UserSettingsProviderClientSystemBuilder stands ahead of
  // UserSettingsProviderSystemBuilder, so sorting or regrouping the lines would change which goes
  // first when both are ready.
  return {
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
