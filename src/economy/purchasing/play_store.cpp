/*
 * Runs the engine's store requests over the billing plugin, whose calls answer through events. A
 * request subscribes, makes its call and yields frame by frame until a callback sets a flag;
 * inventory and consumption also have a time limit, a purchase has none. Callbacks and routines
 * share member fields, which a routine resets before it subscribes. An inventory answer feeds the
 * unhandled purchases, the consumption queue and the owned subscriptions. Purchases are matched to
 * their session by the developer payload, and the event listener passes on those that no request
 * waits for.
 */
#include "economy/purchasing/play_store.h"

#include "base/error.h"
#include "base/json.h"
#include "base/text.h"
#include "economy/purchasing/consumption.h"
#include "platform/constants/constants.h"
#include "platform/lifecycle/activity_manager.h"
#include "platform/logging/log.h"
#include "sdk/billing/desktop_billing.h"

namespace tobrin::economy {
namespace {

constexpr std::string_view kLogCategory = "IAP";
// Has to equal the configuration's product type to the letter: any other text lists the product as
// "inapp" instead of "subs" in the desktop store.
constexpr std::string_view kSubscriptionType = "Auto-Renewable Subscription";

// For example, 86400000 gives 2 January 1970, 00:00. A double holds whole numbers exactly up to
// 2^53, far above the millisecond counts of present dates.
DateTime FromUnixMilliseconds(int64_t milliseconds) {
  return DateTime::UnixEpoch().AddMilliseconds(static_cast<double>(milliseconds));
}

// The plugin reports a failure as text, so a cancel is known only by its code and wording
// together. The two forms spell the word differently, and the search is case-sensitive; a text
// that matches neither counts as a failure.
bool IsCancel(std::string_view error) {
  return error.find("response: 1:User Canceled") != std::string_view::npos ||
         error.find("response: -1005:User cancelled") != std::string_view::npos;
}

// The status is fixed at Succeeded, so callers must first drop purchases that are not in the
// Purchased state. The payload holds the session id because the purchase request passes that id to
// the store when it buys.
PurchaseEventData ReportedPurchase(const sdk::BillingPurchase& purchase) {
  return {.ProductIdentifier = purchase.productId,
          .SessionId = purchase.developerPayload,
          .Transaction = PlayStoreTransactionData::Of(purchase),
          .Status = PurchaseStatus::Succeeded};
}

// On the desktop the stand-in store sells what the configuration lists, as the store's console would.
void ListAtDesktopStore(const IProducts& products) {
  const auto desktop = sdk::DesktopBilling::Installed();
  if (!desktop) return;
  std::vector<sdk::BillingProduct> listed;
  for (const auto& product : products.GetConfigDefinedProducts()) {
    const InAppProductQuorvelInfo& info = product->QuorvelInfo();
    listed.push_back({.productId = info.FullIdentifier(),
                      .title = info.Title,
                      .description = info.Description,
                      .price = ToText(info.Price),
                      .priceCurrencyCode = info.CurrencyCode,
                      .formattedPrice = info.FormattedPrice,
                      .type = info.ProductType == kSubscriptionType ? "subs" : "inapp"});
  }
  desktop->ListProducts(std::move(listed));
}

}  // namespace

// Gives an empty string for a missing record, an unreadable one and one without a textual order id
// alike, so a caller cannot tell these cases apart. A record {"orderId":"A-1"} gives "A-1".
std::string OrderIdOf(const TransactionData& transaction) {
  if (transaction.Info.empty()) return "";
  try {
    return ParseJson(transaction.Info)["orderId"].TryString().value_or("");
  } catch (const Error&) {
    return "";  // a record that is no JSON has no order id
  }
}

GoogleIABWrapper::GoogleIABWrapper() : plugin(sdk::NativeBridge::Find<sdk::BillingPlugin>()) {
  // Without a plugin on the native bridge a plain one takes its place, so there is always an
  // object to subscribe to and call.
  if (!plugin) plugin = std::make_shared<sdk::BillingPlugin>();
}

void GoogleIABWrapper::PushIgnoreNextOnResumeEventIfNoNewIntent() {
  platform::ActivityManager::PushIgnoreNextOnResumeEventIfNoNewIntent();
}

Event<>& GoogleIABWrapper::OnResumeNeverIgnoredEvent() {
  return platform::ActivityManager::OnResumeNeverIgnoredEvent();
}

PlayStoreInitializer::PlayStoreInitializer(GoogleIABWrapper& wrapper, std::string publicKey, Timeout timeout)
    : wrapper(wrapper), publicKey(std::move(publicKey)), timeout(std::move(timeout)) {}

void PlayStoreInitializer::Initialize() {
  // Both subscriptions come before Init, so an answer given during that call is not missed. They
  // capture this object, which therefore has to outlive them or cancel them in Destroy.
  supported = wrapper.Plugin().BillingSupported.Subscribe([this] {
    billingSupported = isInitialized = true;
    status.SetReadyState();
  });
  notSupported = wrapper.Plugin().BillingNotSupported.Subscribe([this](std::string_view error) {
    billingSupported = false;
    // A refusal is an answer too: a later wait returns at once with the stored error instead of
    // counting down.
    isInitialized = true;
    status.SetErrorState(std::string(error));
    Log::Warning(kLogCategory, "Billing is not supported: {}", error);
  });
  wrapper.Init(publicKey);
}

void PlayStoreInitializer::Destroy() {
  supported.Cancel();
  notSupported.Cancel();
}

// A store that has already answered is reported without a wait. A timeout ends only this wait: the
// subscriptions stay, so a late answer still updates the status and a later call sees it.
Routine PlayStoreInitializer::WaitForStoreInitialization(float maxWaitTime, EnumeratorResult<Result> result) {
  if (!isInitialized) {
    timeout.CountDownSeconds(maxWaitTime);
    while (!status.IsReady && !timeout.TimedOut()) co_yield kNextFrame;
  }
  result.Set({.Succeeded = status.IsReady, .Error = status.Error.value_or("")});
}

PlayStoreEventListener::PlayStoreEventListener(GoogleIABWrapper& wrapper, IProducts& products)
    : products(products),
      subscription(wrapper.Plugin().PurchaseSucceeded.Subscribe(
          [this](const sdk::BillingPurchase& purchase) { OnPurchaseSucceeded(purchase); })) {}

// Hears the purchases of running sessions as well, since the purchase request listens to the same
// plugin event. It does not compare sessions; that is left to those who subscribe to the raised
// event.
void PlayStoreEventListener::OnPurchaseSucceeded(const sdk::BillingPurchase& purchase) {
  Log::Info(kLogCategory, "The store reports a purchase: {}", purchase.originalJson);
  if (!products.GetProductFromIdentifier(purchase.productId)) return;
  // ReportedPurchase would label an unfinished purchase as succeeded, so it must not get past this
  // point.
  if (purchase.purchaseState != sdk::BillingPurchase::Purchased) return;
  PurchaseSucceededEvent.Raise(ReportedPurchase(purchase));
}

PlayStoreConsumable::PlayStoreConsumable(sdk::BillingPurchase purchase, GoogleIABWrapper& wrapper,
                                         IActivePurchases& activePurchases, Timeout timeout)
    : purchase(std::move(purchase)), wrapper(wrapper), activePurchases(activePurchases), timeout(std::move(timeout)) {}

Routine PlayStoreConsumable::Consume(EnumeratorResult<Result> result) {
  // Starts as a failure because the loop below runs only while there is no success; one left over
  // from an earlier call would skip the consumption.
  answer = Result::Failure(std::string(kInProgressError));
  if (isProcessing) {
    result.Set(answer);
    co_return;
  }
  if (activePurchases.HasActivePurchase(purchase.productId)) {
    // Consumed now, a purchase whose goods are still owed would be gone from the store and never handed out.
    result.Set(Result::Failure("The purchase has not been delivered yet."));
    co_return;
  }
  isProcessing = true;
  // Clears the flag when the fiber exits. It is registered after the refusals above, so a refused
  // call does not clear the flag of the one that is running.
  co_yield Fiber::OnExit{[this] { isProcessing = false; }};
  receivedCallback = false;
  const Subscription succeeded =
      wrapper.Plugin().ConsumePurchaseSucceeded.Subscribe([this](const sdk::BillingPurchase& consumed) {
        // The event is shared by all consumptions, and the payload tells them apart. Another
        // purchase's answer leaves receivedCallback unset, so the wait goes on.
        if (consumed.developerPayload != purchase.developerPayload) {
          Log::Info(kLogCategory, "Consumed another purchase: {}", consumed.originalJson);
          return;
        }
        answer = Result::Success();
        receivedCallback = true;
      });
  const Subscription failed = wrapper.Plugin().ConsumePurchaseFailed.Subscribe([this](std::string_view error) {
    answer = Result::Failure(std::string(error));
    receivedCallback = true;
  });
  // One countdown covers all attempts together, not each by itself.
  timeout.CountDownSeconds(kTimeLimit);
  // A reported failure leads to the next attempt, while success or silence ends the loop. If the
  // store refuses once and then accepts, ConsumeProduct has run twice and the result is a success.
  for (iterations = kAttempts; iterations > 0 && !answer.Succeeded; --iterations) {
    wrapper.ConsumeProduct(purchase.productId);
    while (!receivedCallback && !timeout.TimedOut()) co_yield kNextFrame;
    if (!receivedCallback) {
      answer = Result::Failure("The store did not answer the consumption in time.");
      break;
    }
    // Reset before the next attempt, which would otherwise take the previous answer for its own.
    receivedCallback = false;
  }
  result.Set(answer);
}

Routine PlayStoreProductsRequest::Execute(std::vector<std::string> expectedProductIds,
                                          EnumeratorResult<RequestProductsResult> result) {
  receivedCallback = false;
  answer = {};
  // The subscriptions are made before the query, so that an answer given within the call still
  // counts, and are held in locals for the length of this routine.
  const Subscription succeeded = parts.wrapper.Plugin().QueryInventorySucceeded.Subscribe(
      [this](const auto& purchases, const auto& details) { OnInventory(purchases, details); });
  const Subscription failed = parts.wrapper.Plugin().QueryInventoryFailed.Subscribe([this](std::string_view error) {
    answer = {.Succeeded = false, .Error = std::string(error)};
    receivedCallback = true;
  });
  ArrayList identifiers;
  for (const std::string& id : expectedProductIds) identifiers.Add(id);
  Log::Info(kLogCategory, "Asking the store about {}", WriteJson(identifiers));
  // Comes before the query, because the desktop store can answer only for products it has been
  // given.
  ListAtDesktopStore(parts.products);
  parts.wrapper.QueryInventory(expectedProductIds);

  Timeout timeout(parts.clock);
  timeout.CountDownSeconds(kTimeLimit);
  while (!receivedCallback && !timeout.TimedOut()) co_yield kNextFrame;
  if (!receivedCallback) answer = {.Succeeded = false, .Error = std::string(kTimedOutError)};
  result.Set(answer);
}

// False for a product that the configuration does not list, as well as for a consumable one, so
// the caller queues both for consumption.
bool PlayStoreProductsRequest::IsConfiguredNotConsumable(std::string_view productId) const {
  for (const auto& product : parts.products.GetConfigDefinedProducts()) {
    if (product->Identifier() == productId) return !product->Consumable();
  }
  return false;
}

void PlayStoreProductsRequest::OnInventory(const std::vector<sdk::BillingPurchase>& purchases,
                                           const std::vector<sdk::BillingProduct>& details) {
  std::vector<ProductStoreInfo> products;
  for (const sdk::BillingProduct& detail : details) {
    products.push_back({.ProductIdentifier = detail.productId,
                        .Title = detail.title,
                        .Description = detail.description,
                        .Price = detail.price,
                        .CurrencySymbol = "",
                        .CurrencyCode = detail.priceCurrencyCode,
                        .FormattedPrice = detail.formattedPrice});
  }
  std::vector<sdk::BillingPurchase> owned = purchases;
  // Unfinished purchases are dropped here for all three uses below. Of a bought consumable, a
  // running subscription and an unfinished purchase, the first two are announced, the consumable
  // alone is queued, and the subscription goes on to the owned report.
  std::erase_if(owned, [](const auto& purchase) { return purchase.purchaseState != sdk::BillingPurchase::Purchased; });
  // All are announced before the queue is processed, since a consumed purchase is gone from the
  // store.
  for (const sdk::BillingPurchase& purchase : owned) parts.unhandledNotifier.Notify(ReportedPurchase(purchase));
  // Non-consumables and subscriptions stay owned, as the purchase request leaves them.
  for (const sdk::BillingPurchase& purchase : owned) {
    if (IsConfiguredNotConsumable(purchase.productId)) continue;
    parts.consumableQueue.Add(
        std::make_shared<PlayStoreConsumable>(purchase, parts.wrapper, parts.activePurchases, Timeout(parts.clock)));
  }
  if (!owned.empty()) parts.queueProcessor.ProcessQueue();
  ReportOwnedSubscriptions(owned);
  answer = {.Succeeded = true, .Error = "", .StoreProductsReceived = std::move(products)};
  // Set last, as it releases the waiting Execute, which then hands on the answer.
  receivedCallback = true;
}

void PlayStoreProductsRequest::ReportOwnedSubscriptions(const std::vector<sdk::BillingPurchase>& owned) {
  // The notifier is optional; without one, owned subscriptions are not reported.
  if (!parts.ownedSubscriptions) return;
  const DateTime now = parts.clock->UtcNow();
  for (const sdk::BillingPurchase& purchase : owned) {
    if (purchase.orderId.empty() || purchase.expiryTime <= 0) continue;  // not a subscription
    const DateTime end = FromUnixMilliseconds(purchase.expiryTime);
    // The end itself no longer counts: at 12:00 a subscription that ends at 12:00 is skipped and
    // one that ends at 12:01 is reported. One whose purchase is still recorded as active is left
    // out as well.
    if (end <= now || parts.activePurchases.HasActivePurchase(purchase.productId)) continue;
    parts.ownedSubscriptions->Notify({.ProductIdentifier = purchase.productId,
                                      .OrderId = purchase.orderId,
                                      .Start = FromUnixMilliseconds(purchase.purchaseTime),
                                      .End = end,
                                      .AutoRenewing = purchase.autoRenewing});
  }
}

Routine PlayStorePurchaseRequest::Execute(PurchaseSession session, EnumeratorResult<PurchaseResult> result) {
  status = PurchaseStatus::Failed;
  purchase.reset();
  error.clear();
  receivedCallback = resumedBeforeAnswer = false;
  sessionId = session.Id;
  // The play store does not sell a consumable again while the player still owns it, so
  // consumptions that are waiting get their turn before the new purchase.
  parts.queueProcessor.ProcessQueue();
  while (parts.queueProcessor.IsProcessing()) co_yield kNextFrame;

  const Subscription failed =
      parts.wrapper.Plugin().PurchaseFailed.Subscribe([this](std::string_view text, int) { OnPurchaseFailed(text); });
  const Subscription succeeded = parts.wrapper.Plugin().PurchaseSucceeded.Subscribe(
      [this](const sdk::BillingPurchase& bought) { OnPurchaseSucceeded(bought); });
  const Subscription resumed = parts.wrapper.OnResumeNeverIgnoredEvent().Subscribe([this] { OnResume(); });
  // Pushed before the purchase call, because opening and closing the store's screen makes the app
  // resume.
  parts.wrapper.PushIgnoreNextOnResumeEventIfNoNewIntent();
  // The session id travels as the developer payload and comes back with the purchase, where
  // OnPurchaseSucceeded compares it. The wait that follows has no time limit, as the player may
  // stay on the store's screen; an answer or a resume ends it.
  parts.wrapper.PurchaseProduct(session.Product->Identifier(), session.Id);
  while (!receivedCallback) co_yield kNextFrame;

  if (resumedBeforeAnswer) status = PurchaseStatus::Deferred;
  // The consumable is held rather than queued, so it is not consumed before the purchase is
  // completed and its goods are handed out. Other products stay owned.
  if (purchase && status == PurchaseStatus::Succeeded && session.Product->Consumable()) {
    parts.consumeOnPurchaseCompleted.HoldConsumableUntilPurchaseCompleted(
        std::make_shared<PlayStoreConsumable>(*purchase, parts.wrapper, parts.activePurchases, Timeout(parts.clock)));
  }
  result.Set({.Status = status,
              .Error = error,
              .Transaction = purchase ? std::optional(PlayStoreTransactionData::Of(*purchase)) : std::nullopt,
              .SessionId = session.Id});
}

void PlayStorePurchaseRequest::OnPurchaseFailed(std::string_view text) {
  if (receivedCallback) return;
  // An empty text leaves the Failed status that Execute set at the start; "response: 1:User
  // Canceled" turns it into Cancelled.
  if (!text.empty()) status = IsCancel(text) ? PurchaseStatus::Cancelled : PurchaseStatus::Failed;
  error = std::string(text);
  receivedCallback = true;
}

void PlayStorePurchaseRequest::OnPurchaseSucceeded(const sdk::BillingPurchase& bought) {
  if (receivedCallback) return;
  // Not this session's purchase, so the wait goes on; the event listener hears the same event and
  // can pass it on.
  if (bought.developerPayload != sessionId) {
    Log::Info(kLogCategory, "A purchase of another session: {}", bought.originalJson);
    return;
  }
  receivedCallback = true;
  if (bought.purchaseState == sdk::BillingPurchase::Purchased) {
    status = PurchaseStatus::Succeeded;
    purchase = bought;
  } else {
    // An unfinished purchase ends the session as cancelled and leaves the purchase field empty, so
    // the result carries no transaction.
    status = PurchaseStatus::Cancelled;
  }
}

// Back from the store's screen without an answer: the purchase may still complete, and then arrives as deferred.
void PlayStorePurchaseRequest::OnResume() {
  // Whichever comes first decides. After an answer the resume changes nothing; after a resume, a
  // later answer is ignored here and the session ends as deferred.
  if (receivedCallback) return;
  receivedCallback = resumedBeforeAnswer = true;
}

// A new object for each call, because a request keeps its answer and flags in its fields and two
// runs on one object would overwrite each other's.
std::shared_ptr<IStoreProductsRequest> PlayStoreRequestFactory::CreateProductsRequest() {
  return std::make_shared<PlayStoreProductsRequest>(parts);
}

std::shared_ptr<IStorePurchaseRequest> PlayStoreRequestFactory::CreatePurchaseRequest() {
  return std::make_shared<PlayStorePurchaseRequest>(parts);
}

PlatformSpecifics CreatePlayStoreSpecifics(PlayStoreParts parts, Owned& owned) {
  auto initializer = std::make_shared<PlayStoreInitializer>(parts.wrapper, Constants::Get("GOOGLE_PLAY_PUBLIC_KEY"),
                                                            Timeout(parts.clock));
  // Starts the connection at once, so the store can become ready before anyone waits for it.
  initializer->Initialize();
  // The plugin callbacks capture the initializer, so it is given an owner here. The factory and
  // the listener have none beyond the returned struct, and the caller must keep them.
  owned.push_back(initializer);
  return {.AnalyticsId = "google",
          .StoreRequestFactory = std::make_shared<PlayStoreRequestFactory>(parts),
          .StoreEventListener = std::make_shared<PlayStoreEventListener>(parts.wrapper, parts.products),
          .StoreInitializer = initializer};
}

}  // namespace tobrin::economy
