#include "economy/purchasing/in_app_purchase_system.h"

#include "base/error.h"
#include "economy/purchasing/consumption.h"
#include "economy/purchasing/play_store.h"
#include "economy/purchasing/purchase_flow.h"
#include "platform/storage/local_storage_string.h"
#include "sdk/billing/desktop_billing.h"
#include "sdk/console/debug_console.h"

namespace tobrin::economy {

InAppPurchaseSystem InAppPurchaseSystemBuilder::Build(IConfigurationManager& configuration,
                                                      playerdata::IUserSettings& userSettings, IAnalytics& analytics,
                                                      IApplicationLifeCycleEvents& lifeCycle,
                                                      analytics::IExternalAnalytics& externalAnalytics) {
  return BuildWith(configuration, userSettings, analytics, lifeCycle, externalAnalytics,
                   std::make_shared<core::QuorvelDateTime>());
}

InAppPurchaseSystem InAppPurchaseSystemBuilder::BuildWith(IConfigurationManager& configuration,
                                                          playerdata::IUserSettings& userSettings,
                                                          IAnalytics& analytics, IApplicationLifeCycleEvents& lifeCycle,
                                                          analytics::IExternalAnalytics& externalAnalytics,
                                                          std::shared_ptr<core::IQuorvelDateTime> clock) {
  Owned parts;
  // Stores one owner in the list and returns another, so the references taken below stay valid
  // after the temporary pointer is gone. The objects live on the heap, so moving the list into the
  // result does not move them.
  const auto keep = [&parts](auto part) {
    parts.push_back(part);
    return part;
  };
  // One record shared by the notifiers, the scheduler, the store and the consumables. A consumable
  // refuses to be consumed while this record lists its product, so a second instance would break
  // that check.
  auto& activePurchases =
      *keep(std::make_shared<ActivePurchases>(std::make_shared<LocalStorageJSONObject<CurrentActivePurchases>>(
          PlayerPrefsSignedString(ActivePurchases::kDomain, ActivePurchases::kKey))));
  auto products = std::make_shared<Products>();
  auto user = std::make_shared<User>(userSettings);
  auto& viewControllers = *keep(std::make_shared<ViewControllerFactory>());
  auto& unhandledNotifier = *keep(std::make_shared<UnhandledPurchasesNotifier>(activePurchases));
  // The store, the scheduler and the holder of bought consumables share this instance; with
  // separate ones, a completion told to one would not reach the others.
  auto& completedNotifier = *keep(std::make_shared<ActivePurchaseCompletedNotifier>());
  auto& queue = *keep(std::make_shared<ConsumableQueue>());
  auto& processor = *keep(std::make_shared<ConsumableQueueProcessor>(queue));
  auto& consumeOnCompleted = *keep(std::make_shared<ConsumeOnPurchaseCompleted>(processor, queue, completedNotifier));
  auto& activeSessionId = *keep(std::make_shared<ActiveSessionId>());
  // Owned by the returned struct rather than by the parts list, like the products, the user and
  // the store. The store parts get a raw pointer to it.
  auto ownedSubscriptions = std::make_shared<OwnedSubscriptionNotifier>();

  auto& wrapper = *keep(std::make_shared<GoogleIABWrapper>());
  const PlayStoreParts storeParts{.wrapper = wrapper,
                                  .products = *products,
                                  .consumableQueue = queue,
                                  .queueProcessor = processor,
                                  .unhandledNotifier = unhandledNotifier,
                                  .consumeOnPurchaseCompleted = consumeOnCompleted,
                                  .activePurchases = activePurchases,
                                  .clock = clock,
                                  .ownedSubscriptions = ownedSubscriptions.get()};
  const PlatformSpecifics specifics = CreatePlayStoreSpecifics(storeParts, parts);
  // The specifics are a local, while the purchaser, the updater, the scheduler and the store are
  // built on references to what they hold. Without these owners the factory and the listener would
  // end with this method.
  parts.insert(parts.end(), {specifics.StoreRequestFactory, specifics.StoreEventListener, specifics.StoreInitializer});

  auto& reporter = *keep(std::make_shared<AnalyticsReporter>(analytics, *products, externalAnalytics));
  auto& purchaser = *keep(std::make_shared<Purchaser>(*specifics.StoreRequestFactory, reporter));
  // Each waiting part gets a Timeout of its own over the shared clock, so one part's countdown
  // does not disturb another's.
  auto& updater = *keep(std::make_shared<ProductUpdater>(*specifics.StoreRequestFactory, *products, Timeout(clock)));

  auto& scheduler = *keep(std::make_shared<DeferredPurchaseScheduler>(
      purchaser, *specifics.StoreEventListener, reporter, lifeCycle, completedNotifier, activePurchases));
  auto deferredNotifier = std::make_shared<DeferredPurchaseNotifier>(scheduler, activePurchases, reporter, lifeCycle);
  // Joined before the first refresh starts, because the inventory answer announces the owned
  // purchases to this notifier.
  unhandledNotifier.Register(std::make_shared<UnhandledPurchasesObserver>(scheduler));
  // A delivered purchase no longer waits for its goods, so it may be consumed now; one that the store completed late
  // was never queued by a session.
  scheduler.DeferredPurchaseReady.Add(&processor, [storeParts](const PurchaseEventData& purchase) {
    const auto product = storeParts.products.GetProductFromIdentifier(purchase.ProductIdentifier);
    // Non-consumables and subscriptions stay owned at the store, and without a transaction there
    // is no token to consume by.
    if (product && product->Consumable() && purchase.Transaction) {
      // The session id goes back in as the developer payload, because the consumable recognises
      // the store's answer by comparing payloads. A purchase without a session gets an empty one.
      storeParts.consumableQueue.Add(std::make_shared<PlayStoreConsumable>(
          sdk::BillingPurchase{.productId = purchase.ProductIdentifier,
                               .developerPayload = purchase.SessionId.value_or(""),
                               .purchaseToken = purchase.Transaction->Id,
                               .originalJson = purchase.Transaction->Info},
          storeParts.wrapper, storeParts.activePurchases, Timeout(storeParts.clock)));
    }
    // Runs even when nothing was added: an earlier inventory answer may have queued this purchase
    // while its goods were still owed.
    storeParts.queueProcessor.ProcessQueue();
  });

  auto store = std::make_shared<Store>(*specifics.StoreInitializer, purchaser, updater, *user, reporter,
                                       activePurchases, completedNotifier, activeSessionId);
  auto flows = std::make_shared<PurchaseFlowFactory>(*store, viewControllers);

  // Applied before the first refresh, since the inventory answer looks up in the configured
  // products what must not be consumed. A product that is not listed there counts as consumable.
  if (const auto config = configuration.GetConfig<IAPConfig>()) products->UpdateFromConfig(*config);
  keep(std::make_shared<ConfigProductUpdater>(configuration, *store, *products, Timeout(clock)));
  auto& refresh = *keep(std::make_shared<StoreProductsRefresh>(*store));
  // Comes after the wiring above, so that purchases found by this first refresh meet a registered
  // observer and a connected consumption queue.
  refresh.Start();
  // Back in the game, the store may have renewed or ended a subscription meanwhile.
  lifeCycle.ApplicationWillEnterForeground.Add(&refresh, &StoreProductsRefresh::Start);

  return {.store = store,
          .deferredPurchaseNotifier = deferredNotifier,
          .products = products,
          .purchaseFlowFactory = flows,
          .user = user,
          .ownedSubscriptions = ownedSubscriptions,
          .parts = std::move(parts)};
}

void StandInStoreCommandHandler::Describe(TypeBuilder<StandInStoreCommandHandler>& type) {
  type.Handler("SetAnswer", &SetAnswer,
               sdk::CommandHandler{"StandInStore.SetAnswer", "ask, buy, cancel, fail, late or none"})
      .Handler("SetRenewal", &SetRenewal, sdk::CommandHandler{"StandInStore.SetRenewal", "on or off"});
}

void StandInStoreCommandHandler::SetRenewal(std::string renewal) {
  const auto billing = sdk::DesktopBilling::Installed();
  if (!billing) throw InvalidOperationError("There is no stand-in store.");
  if (renewal != "on" && renewal != "off") {
    throw ArgumentError("Subscriptions renew on or off, not \"" + renewal + "\".");
  }
  billing->SetRenewal(renewal == "on");
}

void StandInStoreCommandHandler::SetAnswer(std::string answer) {
  const auto billing = sdk::DesktopBilling::Installed();
  if (!billing) throw InvalidOperationError("There is no stand-in store.");
  // Tests whether the name was recognised, not which answer it names, so "none" passes as a choice
  // like the others. An unknown name throws before the store is touched.
  const auto chosen = sdk::BillingAnswerNamed(answer);
  if (!chosen)
    throw ArgumentError("The stand-in store answers ask, buy, cancel, fail, late or none, not \"" + answer + "\".");
  billing->SetAnswer(*chosen);
}

}  // namespace tobrin::economy
