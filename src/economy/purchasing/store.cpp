/*
 * Carries a purchase from the player's request to its result in fiber routines, and brings the
 * product catalogue up to date from the store. Store::Purchase opens a session, waits for the
 * store and its products, records the product as active, lets Purchaser run the request, then
 * clears the record and informs the observers. Results come back through EnumeratorResult holders,
 * which are read only after the yield on the inner routine. The flags `currentSession`,
 * `processing` and `updating` each admit one run at a time. Both background refreshes go through
 * Store::UpdateStoreProducts and so share `updating` with purchases.
 */
#include "economy/purchasing/store.h"

#include <algorithm>

#include "base/hash.h"
#include "boot/fibers/fiber_ctrl.h"
#include "platform/logging/log.h"

namespace tobrin::economy {
namespace {

constexpr std::string_view kLogCategory = "IAP";

}  // namespace

void Timeout::CountDownSeconds(float seconds) {
  // The cast drops fractions of a millisecond: 2.5 seconds become 2500.
  limitMilliseconds = static_cast<int64_t>(seconds * 1000);
  start = clock->UtcNow();
  running = true;
}

bool Timeout::TimedOut() const {
  // A countdown that was never started counts as over, so a loop that waits on it ends at once.
  if (!running) return true;
  return (clock->UtcNow() - start).TotalMilliseconds() > static_cast<double>(limitMilliseconds);
}

void CurrentActivePurchases::Describe(TypeBuilder<CurrentActivePurchases>& type) {
  type.Json("CurrentActivePurchases", &CurrentActivePurchases::Purchases);
}

// `state` is loaded through the member because the parameter has been moved from by then; this
// needs `storage` to be declared before `state`.
ActivePurchases::ActivePurchases(std::shared_ptr<ILocalStorageObject<CurrentActivePurchases>> storage)
    : storage(std::move(storage)), state(this->storage->Load()) {}

void ActivePurchases::Add(const std::string& identifier) {
  if (!HasActivePurchase(identifier)) state.Purchases.push_back(identifier);
  storage->Save(state);
}

void ActivePurchases::Remove(const std::string& identifier) {
  // Removes each equal entry; an unknown identifier changes nothing, yet the list is still saved.
  std::erase(state.Purchases, identifier);
  storage->Save(state);
}

bool ActivePurchases::HasActivePurchase(std::string_view identifier) const {
  return std::ranges::find(state.Purchases, identifier) != state.Purchases.end();
}

bool User::IsPayingUser() const { return userSettings.GetSettings<InAppPurchasePersistableState>()->IsPayingUser; }

void User::MarkAsPayingUser() {
  userSettings.GetSettings<InAppPurchasePersistableState>()->IsPayingUser = true;
  // The line above changes only the settings object; without this save the flag would not be
  // written out.
  userSettings.SaveLocalSettings();
}

void ActivePurchaseCompletedNotifier::Register(IActivePurchaseCompletedObserver& observer) {
  // A second registration is ignored, so nobody is told twice. Only the pointer is kept: the
  // observer has to outlive the notifier.
  if (std::ranges::find(observers, &observer) == observers.end()) observers.push_back(&observer);
}

void ActivePurchaseCompletedNotifier::NotifyAll(const InAppProduct& product, const PurchaseResult& result) {
  const PurchaseEventData purchase{.ProductIdentifier = product.Identifier(),
                                   .SessionId = result.SessionId,
                                   .Transaction = result.Transaction,
                                   .Status = result.Status};
  // Walks a copy, so an observer may register another during its call without upsetting the loop;
  // the new one is first told of the next purchase.
  for (IActivePurchaseCompletedObserver* observer : std::vector(observers))
    observer->OnActivePurchaseCompleted(purchase);
}

Routine Purchaser::Purchase(PurchaseSession session, EnumeratorResult<PurchaseResult> result) {
  if (processing) {
    result.Set(
        {.Status = PurchaseStatus::Failed, .Error = "A purchase is already in progress.", .SessionId = session.Id});
    co_return;
  }
  processing = true;
  // Clearing the flag is tied to the exit, not to the last line; if it stayed set, each later
  // purchase would be refused.
  co_yield Fiber::OnExit{[this] { processing = false; }};
  const std::shared_ptr<IStorePurchaseRequest> request = requestFactory.CreatePurchaseRequest();
  EnumeratorResult<PurchaseResult> answer;
  co_yield request->Execute(session, answer);
  // Set ahead of the pause and the reporting, so the result is already there while those are still
  // to come.
  result.Set(answer.Value());
  co_yield kNextFrame;

  const PurchaseResult& outcome = answer.Value();
  const std::string sessionId = outcome.SessionId.value_or("");
  switch (outcome.Status) {
    case PurchaseStatus::Succeeded:
      reporter.LogPurchaseSucceeded(sessionId, *session.Product, outcome.Transaction ? outcome.Transaction->Id : "");
      break;
    case PurchaseStatus::Cancelled: reporter.LogPurchaseCancelled(sessionId, *session.Product, outcome.Error); break;
    case PurchaseStatus::Failed: reporter.LogPurchaseFailed(sessionId, *session.Product, outcome.Error); break;
    // A deferred purchase ends up here and is not reported, as its outcome is still open.
    default: break;
  }
}

Routine ProductUpdater::UpdateProducts(EnumeratorResult<Result> result) {
  // A second caller fails at once instead of waiting; EnsureStoreProductsIsReceived is the one
  // that waits for a running update.
  if (updating) {
    result.Set(Result::Failure(std::string(kInProgressError)));
    co_return;
  }
  updating = true;
  co_yield Fiber::OnExit{[this] { updating = false; }};
  std::vector<std::string> identifiers;
  // The store is asked only about products from the configuration, so that has to be applied
  // first, as OnConfigurationUpdated does.
  for (const auto& product : products.GetConfigDefinedProducts()) identifiers.push_back(product->Identifier());
  const std::shared_ptr<IStoreProductsRequest> request = requestFactory.CreateProductsRequest();
  EnumeratorResult<RequestProductsResult> answer;
  co_yield request->Execute(identifiers, answer);
  if (answer.Value().Succeeded) {
    products.UpdateFromStoreInfo(answer.Value().StoreProductsReceived);
    result.Set(Result::Success());
  } else {
    result.Set(Result::Failure(answer.Value().Error));
  }
}

Routine ProductUpdater::EnsureStoreProductsIsReceived(float maxWaitTime, EnumeratorResult<Result> result) {
  if (products.HasStoreReadyProducts()) {
    result.Set(Result::Success());
    co_return;
  }
  // Run in the pool and not yielded on, so that this routine can give up at the time limit while
  // the request goes on. Its own result is dropped.
  if (!updating) FiberCtrl::Pool().Run(UpdateProducts({}));
  // The pool starts it in its next pass; until then it is not marked as running.
  co_yield kNextFrame;
  timeout.CountDownSeconds(maxWaitTime);
  while (updating && !timeout.TimedOut()) co_yield kNextFrame;
  // Judged by the products and not by how the loop ended: an answer that arrives just as time runs
  // out still counts.
  result.Set(products.HasStoreReadyProducts() ? Result::Success() : Result::Failure(std::string(kTimedOutError)));
}

void Store::Describe(TypeBuilder<Store>& type) { type.Base<IStore>(); }

Store::Store(IStoreInitializer& initializer, Purchaser& purchaser, ProductUpdater& productUpdater, IUser& user,
             IAnalyticsReporter& reporter, IActivePurchases& activePurchases,
             ActivePurchaseCompletedNotifier& completed, IActiveSessionId& activeSessionId)
    : initializer(initializer),
      purchaser(purchaser),
      productUpdater(productUpdater),
      user(user),
      reporter(reporter),
      activePurchases(activePurchases),
      completedNotifier(completed),
      activeSessionId(activeSessionId) {}

Routine Store::Purchase(std::shared_ptr<InAppProduct> product, EnumeratorResult<PurchaseResult> result) {
  // Refused before anything is changed: the running session keeps its id, and neither analytics
  // nor observers hear of the attempt.
  if (currentSession) {
    result.Set({.Status = PurchaseStatus::AnotherPurchaseInProgress,
                .Error = std::string(kAnotherPurchaseError),
                .SessionId = std::string()});
    co_return;
  }
  const PurchaseSession session{.Id = NewGuid(), .Product = product};
  currentSession = session;
  activeSessionId.Set(session.Id);
  // Covers the early failures below as well; a session left set would block all further purchases.
  co_yield Fiber::OnExit{[this] {
    currentSession.reset();
    activeSessionId.Clear();
  }};
  reporter.LogPurchaseStarted(session.Id, *product);

  // Serves the two waits ahead of activePurchases.Add, so there is no entry to take back. The
  // observers are not told of these failures.
  const auto fail = [&](const std::string& error) {
    reporter.LogPurchaseFailed(session.Id, *product, error);
    result.Set({.Status = PurchaseStatus::Failed, .Error = error, .SessionId = session.Id});
  };
  EnumeratorResult<Result> ready;
  co_yield initializer.WaitForStoreInitialization(kMaxWaitTime, ready);
  if (!ready.Value().Succeeded) co_return fail(ready.Value().Error);
  EnumeratorResult<Result> received;
  // This wait has its own limit of 15 seconds, so together with the one above about 30 can pass
  // before the store request starts.
  co_yield productUpdater.EnsureStoreProductsIsReceived(kMaxWaitTime, received);
  if (!received.Value().Succeeded) co_return fail(received.Value().Error);

  const std::string identifier = product->Identifier();
  // Saved before the request starts, so that the entry is still there if the game ends in the
  // middle of the purchase.
  activePurchases.Add(identifier);
  co_yield purchaser.Purchase(session, result);

  const PurchaseResult& outcome = result.Value();
  // A deferred purchase is still on its way: the entry stays, so that the store's late answer is delivered.
  if (outcome.Status != PurchaseStatus::Deferred) activePurchases.Remove(identifier);
  if (outcome.Status == PurchaseStatus::Succeeded && !user.IsPayingUser()) user.MarkAsPayingUser();
  // Reached for cancelled, failed and deferred outcomes too. The entry and the paying flag are
  // settled by now, so observers see the final state.
  completedNotifier.NotifyAll(*product, outcome);
  if (outcome.Status == PurchaseStatus::Succeeded) {
    PurchaseSucceededEvent.Raise({.FullIdentifer = identifier,
                                  .Price = static_cast<float>(product->QuorvelInfo().Price),
                                  .SessionId = outcome.SessionId.value_or("")});
  }
}

Routine Store::UpdateStoreProducts(EnumeratorResult<Result> result) {
  EnumeratorResult<Result> ready;
  co_yield initializer.WaitForStoreInitialization(kMaxWaitTime, ready);
  if (!ready.Value().Succeeded) {
    result.Set(ready.Value());
    co_return;
  }
  co_yield productUpdater.UpdateProducts(result);
}

ConfigProductUpdater::ConfigProductUpdater(IConfigurationManager& configuration, IStore& store, IProducts& products,
                                           Timeout timeout)
    : configuration(configuration), store(store), products(products), timeout(std::move(timeout)) {
  configuration.ConfigurationUpdated.Add(this, &ConfigProductUpdater::OnConfigurationUpdated);
}

void ConfigProductUpdater::OnConfigurationUpdated() {
  // The new configuration is applied even while a refresh runs; only a second refresh is held
  // back. Without a configuration the products stay as they are and the store is still asked.
  if (const auto config = configuration.GetConfig<IAPConfig>()) products.UpdateFromConfig(*config);
  if (!fiber.IsTerminated()) return;
  fiber.Start(Refresh(this));
}

Routine ConfigProductUpdater::Refresh(ConfigProductUpdater* updater) {
  for (int attempt = 0; attempt < kRetries; ++attempt) {
    EnumeratorResult<Result> result;
    co_yield updater->store.UpdateStoreProducts(result);
    if (result.Value().Succeeded) co_return;
    Log::Warning(kLogCategory, "Refreshing the products failed: {}", result.Value().Error);
    // The pause follows the last failure too, so IsRunning stays true for about two more seconds.
    updater->timeout.CountDownSeconds(kSecondsBetweenTries);
    while (!updater->timeout.TimedOut()) co_yield kNextFrame;
  }
}

void StoreProductsRefresh::Start() {
  if (fiber.IsTerminated()) fiber.Start(Refresh(this));
}

Routine StoreProductsRefresh::Refresh(StoreProductsRefresh* refresh) {
  // From the next frame on, so that the one that asks goes on first.
  co_yield kNextFrame;
  // The result is dropped and nothing is retried here, unlike in ConfigProductUpdater.
  co_yield refresh->store.UpdateStoreProducts({});
}

}  // namespace tobrin::economy
