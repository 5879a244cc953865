/*
 * Bundles the inventory services into one value and declares the builder that makes it. Both build
 * functions take the same platform dependencies by reference and return the bundle by value, so
 * whoever receives it shares ownership of the services.
 */
#pragma once

#include <memory>

#include "analytics/attribution/external_analytics.h"
#include "boot/composition/system_builder.h"
#include "economy/inventory/inventory_manager.h"
#include "economy/inventory/inventory_service.h"
#include "economy/inventory/timed_items.h"
#include "platform/analytics/analytics.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "platform/time/time_tracker.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::economy {

struct InventorySystem {
  std::shared_ptr<IInventoryService> inventoryService;
  std::shared_ptr<IUnlimitedItemsService> unlimitedItemsService;
  std::shared_ptr<IRegenerationItemService> regenerationItemService;
  // The UnlimitedItems class refers to its IUnlimitedItemsService without owning it. Members are
  // destroyed in reverse order of declaration, so this pointer is released before the one to that
  // service.
  std::shared_ptr<IUnlimitedItems> unlimitedItems;
  std::shared_ptr<IInventoryManager> inventoryManager;
  // Declared last, so it is destroyed before any of the service pointers above it is released.
  Owned listeners;
};

struct InventorySystemBuilder : ISystemBuilder {
  // The item definitions come from the shipped asset unless a test hands its own.
  static InventorySystem Build(IAnalytics& analytics, ITimeTracker& timeTracker,
                               playerdata::IUserSettings& userSettings, IApplicationLifeCycleEvents& lifeCycle,
                               analytics::IExternalAnalytics& externalAnalytics);
  static InventorySystem BuildWith(IAnalytics& analytics, ITimeTracker& timeTracker,
                                   playerdata::IUserSettings& userSettings, IApplicationLifeCycleEvents& lifeCycle,
                                   analytics::IExternalAnalytics& externalAnalytics,
                                   std::shared_ptr<IInventoryItemsDefinitions> definitions);
};

}  // namespace tobrin::economy
