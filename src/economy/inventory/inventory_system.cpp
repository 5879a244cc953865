/*
 * Creates the item store with the services around it and returns them in one struct. Build loads
 * the shipped definitions and clears the old facade, then leaves the wiring to BuildWith, which
 * also accepts definitions from its caller. The order runs from the bottom up, as each object is
 * built from earlier ones.
 */
#include "economy/inventory/inventory_system.h"

#include "engine/assets/resources.h"

namespace tobrin::economy {

InventorySystem InventorySystemBuilder::Build(IAnalytics& analytics, ITimeTracker& timeTracker,
                                              playerdata::IUserSettings& userSettings,
                                              IApplicationLifeCycleEvents& lifeCycle,
                                              analytics::IExternalAnalytics& externalAnalytics) {
  // Each boot has its own facade, also a second one in the same process.
  InventoryManager::ResetInstance();
  return BuildWith(analytics, timeTracker, userSettings, lifeCycle, externalAnalytics,
                   Resources::Require<InventoryItemsDefinitions>(InventoryItemsDefinitions::kResourcePath));
}

InventorySystem InventorySystemBuilder::BuildWith(IAnalytics& analytics, ITimeTracker& timeTracker,
                                                  playerdata::IUserSettings& userSettings,
                                                  IApplicationLifeCycleEvents& lifeCycle,
                                                  analytics::IExternalAnalytics& externalAnalytics,
                                                  std::shared_ptr<IInventoryItemsDefinitions> definitions) {
  // Comes first because the store asks the definitions whether an item exists before it adds to
  // it.
  definitions->Initialize();
  auto reporter = std::make_shared<InventoryAnalyticsReporter>(analytics, externalAnalytics);
  auto syncController = std::make_shared<InventorySettingsSyncController>(userSettings);
  auto service = std::make_shared<InventoryService>(definitions, userSettings, reporter, syncController);
  auto unlimitedService = std::make_shared<UnlimitedItemsService>(*service, timeTracker, reporter);
  auto unlimitedItems = std::make_shared<UnlimitedItems>(*unlimitedService);
  // Build has reset the facade by now. If an older one were still in place, this would return it,
  // tied to its earlier store.
  auto manager = InventoryManager::CreateInstance(service);
  // The decorator keeps a plain reference, so the store must live as long as analytics can
  // decorate events.
  analytics.RegisterDecorator(std::make_shared<InventoryServiceBasicEventDecorator>(*service));
  auto regeneration = std::make_shared<RegenerationItemService>(timeTracker, *service);
  auto controller =
      std::make_shared<RegenerationItemUpdateController>(*service, userSettings, lifeCycle, *regeneration);
  // Nothing else here holds the regeneration controller, so without its place in listeners it
  // would be destroyed on return.
  return {.inventoryService = service,
          .unlimitedItemsService = unlimitedService,
          .regenerationItemService = regeneration,
          .unlimitedItems = unlimitedItems,
          .inventoryManager = manager,
          .listeners = {syncController, controller, definitions}};
}

}  // namespace tobrin::economy
