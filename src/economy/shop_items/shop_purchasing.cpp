/*
 * Takes a purchase from the tap to the handover of its items. The shop runs one purchase at a time
 * on its fiber and sends it down the coin path or the store path; both report it and add it to the
 * stored list of completed purchases, which a separate call later empties into the receivers. A
 * store purchase is also kept as a pending record while it is open, so that the deferred observer
 * can finish it by product identifier when no flow is waiting. Both lists live in memory and are
 * written out whole at each change.
 */
#include "economy/shop_items/shop_purchasing.h"

#include <fmt/format.h>

#include "base/text.h"
#include "base/type_builder.h"
#include "platform/storage/local_storage_string.h"

namespace tobrin::economy {
namespace {

struct ShopPurchaseEvent {
  static void Describe(TypeBuilder<ShopPurchaseEvent>& type) {
    using T = ShopPurchaseEvent;
    type.Field("Tag", &T::Tag).Field("Reward", &T::Reward).Field("IAPIdentifier", &T::IAPIdentifier);
    type.Field("CoinPrice", &T::CoinPrice);
  }
  RequiredParam<std::string> Tag;
  RequiredParam<std::string> Reward;
  RequiredParam<std::string> IAPIdentifier;
  // A store purchase is reported as completed with 0 here, a coin purchase with an empty
  // IAPIdentifier.
  RequiredParam<int> CoinPrice;
};

struct ShopPurchaseStartedEvent : ShopPurchaseEvent {
  static void Describe(TypeBuilder<ShopPurchaseStartedEvent>& type) {
    type.Base<ShopPurchaseEvent>().Mark(EventAttribute{"shopPurchaseStarted"});
  }
};

struct ShopPurchaseCompletedEvent : ShopPurchaseEvent {
  static void Describe(TypeBuilder<ShopPurchaseCompletedEvent>& type) {
    using T = ShopPurchaseCompletedEvent;
    type.Base<ShopPurchaseEvent>()
        .Mark(EventAttribute{"shopPurchaseCompleted"})
        .Field("DeferredPurchase", &T::DeferredPurchase)
        .Field("PurchaseSessionId", &T::PurchaseSessionId)
        .Field("TransactionId", &T::TransactionId);
  }
  // True only when the purchase was completed by DeferredIapPurchases.
  RequiredParam<bool> DeferredPurchase;
  // Neither of these two is set for a coin purchase, which has no store session or transaction.
  OptionalParam<std::string> PurchaseSessionId;
  OptionalParam<std::string> TransactionId;
};

// "Coin x500,ExtraMoves x3", as "{0}x{1}" joined with ",".
std::string RewardText(const std::vector<GameItem>& gameItems) {
  std::vector<std::string> parts;
  for (const GameItem& item : gameItems) parts.push_back(fmt::format("{}x{}", item.ItemId, item.Amount));
  return Join(parts, ",");
}

// Fills just the fields both events inherit; what a completed event has beyond them is left to the
// caller.
template <class Event>
Event Describing(const std::string& tag, const std::vector<GameItem>& gameItems, const std::string& iapIdentifier,
                 int coinPrice) {
  Event event;
  event.Tag = tag;
  event.Reward = RewardText(gameItems);
  event.IAPIdentifier = iapIdentifier;
  event.CoinPrice = coinPrice;
  return event;
}

std::optional<std::string> TransactionIdOf(const std::optional<TransactionData>& transaction) {
  return transaction ? std::optional(transaction->Id) : std::nullopt;
}

}  // namespace

// These keys are the stored form of a record, so a renamed key no longer matches what a device has
// already saved.
void PurchaseInfo::Describe(TypeBuilder<PurchaseInfo>& type) {
  using T = PurchaseInfo;
  type.Json("tag", &T::AnalyticsTag)
      .Json("transaction", &T::Transaction)
      .Json("session", &T::SessionId)
      .Json("deferred", &T::DeferredPurchase);
}

void CompletedPurchase::Describe(TypeBuilder<CompletedPurchase>& type) {
  type.Json("gameItems", &CompletedPurchase::GameItems).Json("info", &CompletedPurchase::Info);
}

void CompletedPurchasesState::Describe(TypeBuilder<CompletedPurchasesState>& type) {
  type.Json("completedPurchases", &CompletedPurchasesState::Purchases);
}

// The parameter hides the member and is empty after the move, so the state is loaded through
// `this->storage`. That works because `storage` is declared before `state` and therefore
// initialized first.
CompletedPurchases::CompletedPurchases(std::shared_ptr<ILocalStorageObject<CompletedPurchasesState>> storage)
    : storage(std::move(storage)), state(this->storage->Load()) {}

void CompletedPurchases::Add(std::vector<GameItem> gameItems, PurchaseInfo purchaseInfo) {
  state.Purchases.push_back({std::move(gameItems), std::move(purchaseInfo)});
  storage->Save(state);
}

// The early return spares a write, as every distribution calls this, even with nothing to hand
// out.
void CompletedPurchases::RemoveAll() {
  if (state.Purchases.empty()) return;
  state.Purchases.clear();
  storage->Save(state);
}

void PendingIapPurchase::Describe(TypeBuilder<PendingIapPurchase>& type) {
  using T = PendingIapPurchase;
  type.Json("tag", &T::AnalyticsTag).Json("iapIdentifier", &T::IapIdentifier).Json("gameItems", &T::GameItems);
}

void PendingIapPurchases::Describe(TypeBuilder<PendingIapPurchases>& type) {
  type.Json("pendingIapPurchases", &PendingIapPurchases::IapPurchases);
}

PersistedPendingIapPurchases::PersistedPendingIapPurchases(
    std::shared_ptr<ILocalStorageObject<PendingIapPurchases>> storage)
    : storage(std::move(storage)), state(this->storage->Load()) {}

// Keeps at most one record for the identifier it adds, and one save covers both the removal and
// the addition. The caller gets its own copy, which stays valid whatever happens to the list while
// the store flow runs.
PendingIapPurchase PersistedPendingIapPurchases::Add(std::string iapIdentifier, std::vector<GameItem> gameItems,
                                                     std::string analyticsTag) {
  // Has to come before the next statement, which moves `iapIdentifier` away.
  std::erase_if(state.IapPurchases, [&](const auto& pending) { return pending.IapIdentifier == iapIdentifier; });
  PendingIapPurchase added{std::move(analyticsTag), std::move(iapIdentifier), std::move(gameItems)};
  state.IapPurchases.push_back(added);
  storage->Save(state);
  return added;
}

// The view must not point into `state`, since erasing shifts the strings it would be compared
// with. The callers here pass the identifier of their own copy of the record. An unknown
// identifier changes nothing and writes nothing.
void PersistedPendingIapPurchases::Remove(std::string_view iapIdentifier) {
  const size_t removed =
      std::erase_if(state.IapPurchases, [&](const auto& pending) { return pending.IapIdentifier == iapIdentifier; });
  if (removed > 0) storage->Save(state);
}

// Returns a copy, so the caller can go on using the record after removing it from the list.
std::optional<PendingIapPurchase> PersistedPendingIapPurchases::Get(std::string_view iapIdentifier) const {
  const auto found = std::ranges::find(state.IapPurchases, iapIdentifier, &PendingIapPurchase::IapIdentifier);
  return found == state.IapPurchases.end() ? std::nullopt : std::optional(*found);
}

void ShopPurchaseAnalyticsReporter::LogPurchaseStarted(const std::string& tag, const std::vector<GameItem>& gameItems,
                                                       const std::string& iapIdentifier, int coinPrice) {
  analytics.LogEvent(Describing<ShopPurchaseStartedEvent>(tag, gameItems, iapIdentifier, coinPrice));
}

void ShopPurchaseAnalyticsReporter::LogPurchaseCompleted(const std::string& tag, const std::vector<GameItem>& gameItems,
                                                         const std::string& iapIdentifier, int coinPrice,
                                                         bool deferredPurchase,
                                                         std::optional<std::string> purchaseSessionId,
                                                         std::optional<std::string> transactionId) {
  auto event = Describing<ShopPurchaseCompletedEvent>(tag, gameItems, iapIdentifier, coinPrice);
  event.DeferredPurchase = deferredPurchase;
  event.PurchaseSessionId = std::move(purchaseSessionId);
  event.TransactionId = std::move(transactionId);
  analytics.LogEvent(event);
}

// The parameters are taken by value because the routine outlives the call that creates it.
Routine CoinPurchase::Purchase(std::vector<GameItem> gameItems, int coinPrice, Ref<SceneObject> coinAnimationTarget,
                               std::string analyticsTag) {
  const ShopItem price{.Type = analyticsTag, .CurrencyPrice = coinPrice};
  // Everything after payment happens in this callback, so a purchase that ends without it leaves
  // no completed record. It captures copies of the items, price and tag and does not depend on the
  // routine's own variables.
  co_yield shopManager.PurchaseForCoins(price, coinAnimationTarget, {}, [this, gameItems, coinPrice, analyticsTag] {
    reporter.LogPurchaseCompleted(analyticsTag, gameItems, "", coinPrice, false, std::nullopt, std::nullopt);
    completedPurchases.Add(gameItems, {.AnalyticsTag = analyticsTag});
  });
}

Routine IAPPurchase::Purchase(std::vector<GameItem> gameItems, std::string iapIdentifier, std::string analyticsTag) {
  const std::shared_ptr<InAppProduct> product = products.GetProductFromIdentifier(iapIdentifier);
  // An unknown product ends the routine before anything is recorded; Shop::Run still goes on to
  // call `done`.
  if (!product) co_return;
  // Saved before the flow starts: a completion that arrives later, even in another run of the
  // game, knows its items only from this record.
  const PendingIapPurchase pending = pendingPurchases.Add(iapIdentifier, std::move(gameItems), analyticsTag);
  EnumeratorResult<PurchaseResult> result;
  // The flow is a temporary of this expression and so lives until the routine resumes here, with
  // `result` filled in.
  co_yield purchaseFlowFactory.CreatePurchaseFlow()->DoPurchase(product, result);
  switch (result.Value().Status) {
    case PurchaseStatus::Succeeded: {
      const PurchaseResult& paid = result.Value();
      reporter.LogPurchaseCompleted(pending.AnalyticsTag, pending.GameItems, pending.IapIdentifier, 0, false,
                                    paid.SessionId, TransactionIdOf(paid.Transaction));
      // The completed record is stored before the pending one is removed. If the process stops
      // between the two, the paid purchase is still on record; the other way round it would be in
      // neither list.
      completedPurchases.Add(
          pending.GameItems,
          {.AnalyticsTag = pending.AnalyticsTag, .Transaction = paid.Transaction, .SessionId = paid.SessionId});
      pendingPurchases.Remove(pending.IapIdentifier);
      break;
    }
    // None of these outcomes adds a completed purchase, so the record goes and cannot be matched
    // with a later event.
    case PurchaseStatus::Failed:
    case PurchaseStatus::Cancelled:
    case PurchaseStatus::AnotherPurchaseInProgress: pendingPurchases.Remove(pending.IapIdentifier); break;
    // The pending record stays on purpose: DeferredIapPurchases looks it up when the store reports
    // the product.
    case PurchaseStatus::Initiated:
    case PurchaseStatus::Deferred: break;  // the items come through the deferred path
  }
}

// A pending record is the only source of the items, so a purchase without one is declined.
bool DeferredIapPurchases::CanHandlePurchase(const PurchaseEventData& purchase) const {
  return pendingPurchases.Get(purchase.ProductIdentifier).has_value();
}

// Does what the success branch of IAPPurchase does, in the same order, but marked as deferred and
// with the session and transaction of the event. As the record is removed at the end, a second
// event for the same product finds nothing and returns at the check.
void DeferredIapPurchases::GivePurchaseRewards(const PurchaseEventData& purchase) {
  const std::optional<PendingIapPurchase> pending = pendingPurchases.Get(purchase.ProductIdentifier);
  if (!pending) return;
  reporter.LogPurchaseCompleted(pending->AnalyticsTag, pending->GameItems, pending->IapIdentifier, 0, true,
                                purchase.SessionId, TransactionIdOf(purchase.Transaction));
  completedPurchases.Add(pending->GameItems, {.AnalyticsTag = pending->AnalyticsTag,
                                              .Transaction = purchase.Transaction,
                                              .SessionId = purchase.SessionId,
                                              .DeferredPurchase = true});
  pendingPurchases.Remove(pending->IapIdentifier);
}

Shop::Shop(IAPPurchase& iapPurchase, CoinPurchase& coinPurchase, ICompletedPurchases& completedPurchases,
           ISupportedGameItemsRegistry& registry, IShopPurchaseAnalyticsReporter& reporter)
    : iapPurchase(iapPurchase),
      coinPurchase(coinPurchase),
      completedPurchases(completedPurchases),
      registry(registry),
      reporter(reporter) {}

void Shop::Purchase(PurchaseDTO purchase, std::string tag, std::function<void()> done) {
  // The fiber itself is the lock: until its routine has ended, no other purchase gets in.
  if (!fiber.IsTerminated()) return;
  fiber.Start(Run(std::move(purchase), std::move(tag), std::move(done)));
}

// The identifier alone chooses the path: if it is set, the coin price appears in the started event
// but is not charged.
Routine Shop::Run(PurchaseDTO purchase, std::string tag, std::function<void()> done) {
  reporter.LogPurchaseStarted(tag, purchase.gameItems, purchase.iapIdentifier, purchase.coinPrice);
  if (!purchase.iapIdentifier.empty()) {
    co_yield iapPurchase.Purchase(purchase.gameItems, purchase.iapIdentifier, tag);
  } else {
    co_yield coinPurchase.Purchase(purchase.gameItems, purchase.coinPrice, purchase.coinAnimationTarget, tag);
  }
  // Reached after either path however it ended, also after a failure, a cancellation or a
  // deferral. It tells the caller that the attempt is over, not that the items were paid for.
  if (done) done();
}

void Shop::DistributeCompletedPurchases() {
  // A copy, emptied before the items go out: a receiver may buy again, and both changes reach the disk together.
  const std::vector<CompletedPurchase> purchases = completedPurchases.GetAll();
  // GetAll returns a reference to the list cleared here, which is why the loop needs the copy.
  // With purchases A and B waiting, the empty list is saved, then A and B are given in that order;
  // one completed meanwhile waits for the next call.
  completedPurchases.RemoveAll();
  for (const CompletedPurchase& purchase : purchases) {
    registry.GiveItems(purchase.GameItems, {.AnalyticsTag = purchase.Info.AnalyticsTag,
                                            .Transaction = purchase.Info.Transaction,
                                            .SessionId = purchase.Info.SessionId});
  }
}

// The objects refer to each other by plain reference, so each is built after those it uses, and
// the returned system has to be kept whole: `parts` owns the ones that have no field of their own.
ShopItemPurchasingSystem ShopItemPurchasingSystemBuilder::Build(IProducts& products,
                                                                IPurchaseFlowFactory& purchaseFlowFactory,
                                                                IShopManager& shopManager,
                                                                ISupportedGameItemsRegistry& supportedGameItemsRegistry,
                                                                IDeferredPurchaseNotifier& deferredPurchaseNotifier,
                                                                IAnalytics& analytics) {
  // The two lists share a domain and differ by key; changing either name leaves the records saved
  // under the old one unread.
  auto pending =
      std::make_shared<PersistedPendingIapPurchases>(std::make_shared<LocalStorageJSONObject<PendingIapPurchases>>(
          PlayerPrefsSignedString(kDomain, "PendingIAPPurchases")));
  auto completed =
      std::make_shared<CompletedPurchases>(std::make_shared<LocalStorageJSONObject<CompletedPurchasesState>>(
          PlayerPrefsSignedString(kDomain, "CompletedPurchases")));
  auto reporter = std::make_shared<ShopPurchaseAnalyticsReporter>(analytics);
  auto iap = std::make_shared<IAPPurchase>(products, purchaseFlowFactory, *pending, *completed, *reporter);
  auto coins = std::make_shared<CoinPurchase>(shopManager, *completed, *reporter);
  auto shop = std::make_shared<Shop>(*iap, *coins, *completed, supportedGameItemsRegistry, *reporter);
  // The notifier gets the observer itself, but what the observer refers to is owned by the
  // returned system, which must therefore live as long as events can arrive.
  deferredPurchaseNotifier.Register(std::make_shared<DeferredIapPurchases>(*pending, *completed, *reporter));
  return {.shop = shop, .completedPurchases = completed, .parts = {pending, reporter, iap, coins}};
}

}  // namespace tobrin::economy
