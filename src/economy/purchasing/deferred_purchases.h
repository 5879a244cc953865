#pragma once

#include <memory>
#include <vector>

#include "economy/purchasing/store.h"
#include "platform/lifecycle/life_cycle_events.h"

// Store successes that no running session returns: the store answered late, or the game died during the session and
// the store reports the owned purchase at the next start. They reach the game's observers, which give the goods.
namespace tobrin::economy {

class DeferredPurchaseScheduler final : public Object, public IActivePurchaseCompletedObserver {
 public:
  DeferredPurchaseScheduler(Purchaser& purchaser, IStoreEventListener& eventListener, IAnalyticsReporter& reporter,
                            platform::IApplicationLifeCycleEvents& lifeCycle,
                            ActivePurchaseCompletedNotifier& completedNotifier, IActivePurchases& activePurchases);

  Event<const PurchaseEventData&> DeferredPurchaseReady;

  // Held while the boot runs or a purchase request goes on.
  void PurchaseSucceeded(const PurchaseEventData& purchase);
  // Releases what arrived during the session, except the session's own transaction.
  void OnActivePurchaseCompleted(const PurchaseEventData& completed) override;

 private:
  void OnBootCompleted();

  Purchaser& purchaser;
  IAnalyticsReporter& reporter;
  platform::IApplicationLifeCycleEvents& lifeCycle;
  IActivePurchases& activePurchases;
  std::vector<PurchaseEventData> unprocessedPurchases;
  bool bootCompleted = false;
};

class DeferredPurchaseNotifier final : public Object, public IDeferredPurchaseNotifier {
 public:
  static constexpr std::string_view kNoObserverError =
      "No Deferred IAP Observer is registered, please add one or more through the "
      "IDeferredPurchaseNotifier.Regiser().";

  DeferredPurchaseNotifier(DeferredPurchaseScheduler& scheduler, IActivePurchases& activePurchases,
                           IAnalyticsReporter& reporter, platform::IApplicationLifeCycleEvents& lifeCycle);
  void Register(std::shared_ptr<IDeferredPurchaseObserver> observer) override;

 private:
  void Deliver(const PurchaseEventData& purchase);
  void CheckObservers();

  IActivePurchases& activePurchases;
  IAnalyticsReporter& reporter;
  platform::IApplicationLifeCycleEvents& lifeCycle;
  std::vector<std::shared_ptr<IDeferredPurchaseObserver>> observers;
};

class UnhandledPurchasesNotifier final : public IUnhandledPurchasesNotifier {
 public:
  explicit UnhandledPurchasesNotifier(IActivePurchases& activePurchases) : activePurchases(activePurchases) {}
  void Register(std::shared_ptr<IUnhandledPurchasesObserver> observer) override;
  void Notify(const PurchaseEventData& purchase) override;

 private:
  IActivePurchases& activePurchases;
  std::vector<std::shared_ptr<IUnhandledPurchasesObserver>> observers;
};

class UnhandledPurchasesObserver final : public IUnhandledPurchasesObserver {
 public:
  explicit UnhandledPurchasesObserver(DeferredPurchaseScheduler& scheduler) : scheduler(scheduler) {}
  void OnUnhandledPurchase(const PurchaseEventData& purchase) override { scheduler.PurchaseSucceeded(purchase); }

 private:
  DeferredPurchaseScheduler& scheduler;
};

}  // namespace tobrin::economy
