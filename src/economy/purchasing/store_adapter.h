#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/event.h"
#include "base/object.h"
#include "core/time/clock.h"
#include "economy/purchasing/in_app_purchase.h"

// What a store adapter fulfils, and the small parts that the engine and the adapters share.
namespace tobrin::economy {

struct PurchaseSession {
  std::string Id;  // a new GUID
  std::shared_ptr<InAppProduct> Product;
};

// A countdown on the UTC clock; one per user.
class Timeout {
 public:
  explicit Timeout(std::shared_ptr<core::IQuorvelDateTime> clock = std::make_shared<core::QuorvelDateTime>())
      : clock(std::move(clock)) {}
  void CountDownSeconds(float seconds);
  // Also before the first count-down.
  bool TimedOut() const;

 private:
  std::shared_ptr<core::IQuorvelDateTime> clock;
  int64_t limitMilliseconds = 0;
  DateTime start;
  bool running = false;
};

struct InitializerStatus {
  bool IsReady = false;
  std::optional<std::string> Error;  // absent until the store has answered, or when ready

  void SetReadyState() { IsReady = true, Error = std::string(); }
  void SetErrorState(std::string error) { IsReady = false, Error = std::move(error); }
};

class IStoreInitializer {
 public:
  virtual ~IStoreInitializer() = default;
  // Ends once the store is ready, and at the latest after `maxWaitTime` seconds.
  virtual Routine WaitForStoreInitialization(float maxWaitTime, EnumeratorResult<Result> result) = 0;
};

class IStoreProductsRequest {
 public:
  virtual ~IStoreProductsRequest() = default;
  virtual Routine Execute(std::vector<std::string> expectedProductIds,
                          EnumeratorResult<RequestProductsResult> result) = 0;
};

class IStorePurchaseRequest {
 public:
  virtual ~IStorePurchaseRequest() = default;
  // The result carries the session's id.
  virtual Routine Execute(PurchaseSession session, EnumeratorResult<PurchaseResult> result) = 0;
};

class IStoreRequestFactory {
 public:
  virtual ~IStoreRequestFactory() = default;
  virtual std::shared_ptr<IStoreProductsRequest> CreateProductsRequest() = 0;
  virtual std::shared_ptr<IStorePurchaseRequest> CreatePurchaseRequest() = 0;
};

// Every successful purchase that the store reports, whether a request asked for it or not.
class IStoreEventListener {
 public:
  virtual ~IStoreEventListener() = default;
  Event<const PurchaseEventData&> PurchaseSucceededEvent;
};

struct PlatformSpecifics {
  std::string AnalyticsId;  // the store's name for analytics
  std::shared_ptr<IStoreRequestFactory> StoreRequestFactory;
  std::shared_ptr<IStoreEventListener> StoreEventListener;
  std::shared_ptr<IStoreInitializer> StoreInitializer;
};

// Products whose purchase has started and not yet been completed, kept across runs: a product stays from the start of
// the store request until the purchase has been delivered.
class IActivePurchases {
 public:
  virtual ~IActivePurchases() = default;
  virtual void Add(const std::string& identifier) = 0;
  virtual void Remove(const std::string& identifier) = 0;
  virtual bool HasActivePurchase(std::string_view identifier) const = 0;
};

// One store purchase to consume, so that it can be bought again.
class IConsumable {
 public:
  virtual ~IConsumable() = default;
  virtual Routine Consume(EnumeratorResult<Result> result) = 0;
  // The store's transaction: two consumables of one transaction are the same.
  virtual std::string TransactionId() const = 0;
};

class IConsumableQueueProcessor {
 public:
  virtual ~IConsumableQueueProcessor() = default;
  virtual bool IsProcessing() const = 0;
  virtual void ProcessQueue() = 0;
};

class IConsumableQueue {
 public:
  virtual ~IConsumableQueue() = default;
  virtual int Count() const = 0;
  virtual void Add(std::shared_ptr<IConsumable> consume) = 0;
};

class IConsumeOnPurchaseCompleted {
 public:
  virtual ~IConsumeOnPurchaseCompleted() = default;
  virtual void HoldConsumableUntilPurchaseCompleted(std::shared_ptr<IConsumable> consumable) = 0;
};

class IUnhandledPurchasesObserver {
 public:
  virtual ~IUnhandledPurchasesObserver() = default;
  virtual void OnUnhandledPurchase(const PurchaseEventData& purchase) = 0;
};

// Owned purchases that the store reports; only those with an active-purchase entry go on.
class IUnhandledPurchasesNotifier {
 public:
  virtual ~IUnhandledPurchasesNotifier() = default;
  virtual void Register(std::shared_ptr<IUnhandledPurchasesObserver> observer) = 0;
  virtual void Notify(const PurchaseEventData& purchase) = 0;
};

// One period of a subscription that the store says the player owns and that has not ended.
struct OwnedSubscription {
  std::string ProductIdentifier;  // the store's full identifier
  std::string OrderId;            // the period's own: each renewal has a new one
  DateTime Start;                 // UTC
  DateTime End;                   // UTC
  bool AutoRenewing = false;
};

// Told of every owned subscription that a products query lists, except one whose purchase is still being delivered:
// that purchase brings it.
class IOwnedSubscriptionObserver {
 public:
  virtual ~IOwnedSubscriptionObserver() = default;
  virtual void OnOwnedSubscription(const OwnedSubscription& subscription) = 0;
};

class IOwnedSubscriptionNotifier {
 public:
  virtual ~IOwnedSubscriptionNotifier() = default;
  // Held weakly: an observer that is gone is told nothing.
  virtual void Register(std::weak_ptr<IOwnedSubscriptionObserver> observer) = 0;
  virtual void Notify(const OwnedSubscription& subscription) = 0;
};

class OwnedSubscriptionNotifier final : public IOwnedSubscriptionNotifier {
 public:
  void Register(std::weak_ptr<IOwnedSubscriptionObserver> observer) override {
    observers.push_back(std::move(observer));
  }
  void Notify(const OwnedSubscription& subscription) override {
    for (const auto& observer : std::vector(observers)) {
      if (const auto alive = observer.lock()) alive->OnOwnedSubscription(subscription);
    }
  }

 private:
  std::vector<std::weak_ptr<IOwnedSubscriptionObserver>> observers;
};

// The order id of a store's transaction record, or empty: the record is the store's own JSON text.
std::string OrderIdOf(const TransactionData& transaction);

class IActiveSessionId {
 public:
  virtual ~IActiveSessionId() = default;
  virtual const std::string& SessionId() const = 0;
  virtual void Set(std::string id) = 0;
  virtual void Clear() = 0;
};

}  // namespace tobrin::economy
