/*
 * Brings store successes that no session has returned to the observers that give the goods. The
 * scheduler takes a success if its product has an active purchase entry, and either raises it at
 * once or holds it until boot or the running session has completed. The notifier then offers it to
 * its observers and removes the entry when one takes it. UnhandledPurchasesNotifier is a second
 * way in: it tells its own observers about a purchase whose entry still exists.
 */
#include "economy/purchasing/deferred_purchases.h"

#include <algorithm>

#include "base/error.h"

namespace tobrin::economy {

DeferredPurchaseScheduler::DeferredPurchaseScheduler(Purchaser& purchaser, IStoreEventListener& eventListener,
                                                     IAnalyticsReporter& reporter,
                                                     platform::IApplicationLifeCycleEvents& lifeCycle,
                                                     ActivePurchaseCompletedNotifier& completedNotifier,
                                                     IActivePurchases& activePurchases)
    : purchaser(purchaser), reporter(reporter), lifeCycle(lifeCycle), activePurchases(activePurchases) {
  eventListener.PurchaseSucceededEvent.Add(this, &DeferredPurchaseScheduler::PurchaseSucceeded);
  lifeCycle.BootCompleted.Add(this, &DeferredPurchaseScheduler::OnBootCompleted);
  completedNotifier.Register(*this);
}

void DeferredPurchaseScheduler::PurchaseSucceeded(const PurchaseEventData& purchase) {
  // Without an entry the purchase is not open any more, so a repeated success for it is neither
  // logged nor delivered.
  if (!activePurchases.HasActivePurchase(purchase.ProductIdentifier)) return;
  // Logged on arrival, before the decision to hold it, so the later release does not log it a
  // second time.
  reporter.LogStorePurchase(purchase);
  if (!bootCompleted || purchaser.IsProcessing()) {
    unprocessedPurchases.push_back(purchase);
    return;
  }
  DeferredPurchaseReady.Raise(purchase);
}

void DeferredPurchaseScheduler::OnBootCompleted() {
  // The handler takes itself off the event, so the release at the end of boot happens once.
  lifeCycle.BootCompleted.Remove(this, &DeferredPurchaseScheduler::OnBootCompleted);
  bootCompleted = true;
  // The list is emptied before the first event. A success that arrives from inside a handler then
  // goes into a fresh list and does not disturb this loop.
  const std::vector<PurchaseEventData> held = std::exchange(unprocessedPurchases, {});
  for (const PurchaseEventData& purchase : held) DeferredPurchaseReady.Raise(purchase);
}

void DeferredPurchaseScheduler::OnActivePurchaseCompleted(const PurchaseEventData& completed) {
  const std::vector<PurchaseEventData> held = std::exchange(unprocessedPurchases, {});
  for (const PurchaseEventData& purchase : held) {
    // The session returns its own transaction itself. With T1 and T2 held and T1 completed, only
    // T2 is raised and T1 is dropped, which keeps its goods from being given twice.
    if (purchase.TransactionId() != completed.TransactionId()) DeferredPurchaseReady.Raise(purchase);
  }
}

DeferredPurchaseNotifier::DeferredPurchaseNotifier(DeferredPurchaseScheduler& scheduler,
                                                   IActivePurchases& activePurchases, IAnalyticsReporter& reporter,
                                                   platform::IApplicationLifeCycleEvents& lifeCycle)
    : activePurchases(activePurchases), reporter(reporter), lifeCycle(lifeCycle) {
  scheduler.DeferredPurchaseReady.Add(this, &DeferredPurchaseNotifier::Deliver);
  lifeCycle.BootCompleted.Add(this, &DeferredPurchaseNotifier::CheckObservers);
}

void DeferredPurchaseNotifier::Register(std::shared_ptr<IDeferredPurchaseObserver> observer) {
  // A second registration of the same observer is ignored; otherwise it would give the rewards of
  // one purchase twice.
  if (observer && std::ranges::find(observers, observer) == observers.end()) observers.push_back(std::move(observer));
}

// A purchase that nobody takes keeps its entry, so that it is offered again at the next start instead of being lost.
void DeferredPurchaseNotifier::Deliver(const PurchaseEventData& purchase) {
  int handled = 0;
  // Works on a copy, so an observer may register another one during delivery without invalidating
  // the loop.
  for (const auto& observer : std::vector(observers)) {
    if (!observer->CanHandlePurchase(purchase)) continue;
    // The entry goes once, at the first taker and before any reward is given. From then on the
    // scheduler ignores another success for this product. Later observers that can handle the
    // purchase still give their rewards.
    if (handled == 0) activePurchases.Remove(purchase.ProductIdentifier);
    observer->GivePurchaseRewards(purchase);
    ++handled;
  }
  // Reported with a count of 0 too, which marks a purchase that nobody took.
  reporter.LogDeferredPurchase(purchase, handled);
}

// Waits for the end of boot, so observers can register at any time before it. None by then is an
// error, since deferred purchases would reach nobody.
void DeferredPurchaseNotifier::CheckObservers() {
  lifeCycle.BootCompleted.Remove(this, &DeferredPurchaseNotifier::CheckObservers);
  if (observers.empty()) throw InvalidOperationError(std::string(kNoObserverError));
}

void UnhandledPurchasesNotifier::Register(std::shared_ptr<IUnhandledPurchasesObserver> observer) {
  if (observer && std::ranges::find(observers, observer) == observers.end()) observers.push_back(std::move(observer));
}

void UnhandledPurchasesNotifier::Notify(const PurchaseEventData& purchase) {
  if (!activePurchases.HasActivePurchase(purchase.ProductIdentifier)) return;
  // Every observer is told, with no question whether it can handle the purchase.
  // UnhandledPurchasesObserver passes it to the scheduler, which applies its own checks and may
  // hold it.
  for (const auto& observer : std::vector(observers)) observer->OnUnhandledPurchase(purchase);
}

}  // namespace tobrin::economy
