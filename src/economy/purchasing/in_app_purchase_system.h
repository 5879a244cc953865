#pragma once

#include <memory>

#include "analytics/attribution/external_analytics.h"
#include "boot/composition/system_builder.h"
#include "economy/purchasing/deferred_purchases.h"
#include "economy/purchasing/store.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/lifecycle/life_cycle_events.h"
#include "playerdata/settings/user_settings.h"

namespace tobrin::economy {

struct InAppPurchaseSystem {
  std::shared_ptr<IStore> store;
  std::shared_ptr<IDeferredPurchaseNotifier> deferredPurchaseNotifier;
  std::shared_ptr<IProducts> products;
  std::shared_ptr<IPurchaseFlowFactory> purchaseFlowFactory;
  std::shared_ptr<IUser> user;
  std::shared_ptr<IOwnedSubscriptionNotifier> ownedSubscriptions;
  Owned parts;
};

// Composes the purchase engine over the app store's billing, and refreshes the products now and at each return to the
// foreground.
struct InAppPurchaseSystemBuilder : ISystemBuilder {
  static InAppPurchaseSystem Build(IConfigurationManager& configuration, playerdata::IUserSettings& userSettings,
                                   IAnalytics& analytics, IApplicationLifeCycleEvents& lifeCycle,
                                   analytics::IExternalAnalytics& externalAnalytics);
  // With the UTC clock that the waits count on.
  static InAppPurchaseSystem BuildWith(IConfigurationManager& configuration, playerdata::IUserSettings& userSettings,
                                       IAnalytics& analytics, IApplicationLifeCycleEvents& lifeCycle,
                                       analytics::IExternalAnalytics& externalAnalytics,
                                       std::shared_ptr<core::IQuorvelDateTime> clock);
};

// The stand-in store's switches, for the debug console: how it answers ("ask", "buy", "cancel", "fail", "late" or
// "none"), and whether subscriptions renew ("on" or "off").
struct StandInStoreCommandHandler {
  static void Describe(TypeBuilder<StandInStoreCommandHandler>& type);
  static void SetAnswer(std::string answer);
  static void SetRenewal(std::string renewal);
};

}  // namespace tobrin::economy
