#pragma once

#include <memory>
#include <string>
#include <vector>

#include "economy/purchasing/store.h"
#include "sdk/billing/billing_plugin.h"

// The store adapter of the Android build, over the app store's billing plugin. Every wait for the store is bounded
// here or by the store facade, so a store that never answers only makes its calls fail.
namespace tobrin::economy {

// A thin wrapper over the billing plugin and the activity, which tests replace by installing another plugin.
class GoogleIABWrapper final {
 public:
  GoogleIABWrapper();

  void Init(std::string_view publicKey) { plugin->Init(publicKey); }
  void EnableLogging(bool enabled) { plugin->EnableLogging(enabled); }
  void QueryInventory(const std::vector<std::string>& identifiers) { plugin->QueryInventory(identifiers); }
  void ConsumeProduct(std::string_view productId) { plugin->ConsumeProduct(productId); }
  void PurchaseProduct(std::string_view productId, std::string_view developerPayload) {
    plugin->PurchaseProduct(productId, developerPayload);
  }
  void PushIgnoreNextOnResumeEventIfNoNewIntent();
  sdk::BillingPlugin& Plugin() { return *plugin; }
  Event<>& OnResumeNeverIgnoredEvent();

 private:
  std::shared_ptr<sdk::BillingPlugin> plugin;
};

struct PlayStoreTransactionData {
  static TransactionData Of(const sdk::BillingPurchase& purchase) {
    return {.Id = purchase.purchaseToken, .Info = purchase.originalJson};
  }
};

class PlayStoreInitializer final : public Object, public IStoreInitializer {
 public:
  PlayStoreInitializer(GoogleIABWrapper& wrapper, std::string publicKey, Timeout timeout);
  ~PlayStoreInitializer() override { Destroy(); }

  void Initialize();
  bool IsInitialized() const { return isInitialized; }
  bool IsPurchasesEnabled() const { return billingSupported; }
  const InitializerStatus& Status() const { return status; }
  Routine WaitForStoreInitialization(float maxWaitTime, EnumeratorResult<Result> result) override;
  void Destroy();

 private:
  GoogleIABWrapper& wrapper;
  std::string publicKey;
  Timeout timeout;
  InitializerStatus status;
  bool billingSupported = false;
  bool isInitialized = false;
  Subscription supported, notSupported;
};

class PlayStoreEventListener final : public IStoreEventListener {
 public:
  PlayStoreEventListener(GoogleIABWrapper& wrapper, IProducts& products);

 private:
  void OnPurchaseSucceeded(const sdk::BillingPurchase& purchase);

  IProducts& products;
  Subscription subscription;
};

// Consumes one bought purchase at the store: up to three attempts in each run, and no answer within 15 seconds is a
// failure. It waits while the purchase still has an active-purchase entry, which is the game's only record that the
// goods are owed.
class PlayStoreConsumable final : public Object, public IConsumable {
 public:
  static constexpr int kAttempts = 3;
  static constexpr float kTimeLimit = 15;
  static constexpr std::string_view kInProgressError = "Consume already in progress.";

  PlayStoreConsumable(sdk::BillingPurchase purchase, GoogleIABWrapper& wrapper, IActivePurchases& activePurchases,
                      Timeout timeout = Timeout());
  Routine Consume(EnumeratorResult<Result> result) override;
  std::string TransactionId() const override { return purchase.purchaseToken; }

 private:
  sdk::BillingPurchase purchase;
  GoogleIABWrapper& wrapper;
  IActivePurchases& activePurchases;
  Timeout timeout;
  int iterations = kAttempts;
  Result answer;
  bool receivedCallback = false;
  bool isProcessing = false;
};

// Everything that the adapter's requests share.
struct PlayStoreParts {
  GoogleIABWrapper& wrapper;
  IProducts& products;
  IConsumableQueue& consumableQueue;
  IConsumableQueueProcessor& queueProcessor;
  IUnhandledPurchasesNotifier& unhandledNotifier;
  IConsumeOnPurchaseCompleted& consumeOnPurchaseCompleted;
  IActivePurchases& activePurchases;
  std::shared_ptr<core::IQuorvelDateTime> clock = std::make_shared<core::QuorvelDateTime>();
  IOwnedSubscriptionNotifier* ownedSubscriptions = nullptr;  // told of the owned subscriptions, when there is one
};

// Asks for the products' details and the owned purchases. Owned purchases are offered as unhandled ones and queued for
// consumption, except those of products that are configured as not consumable; each owned subscription whose period
// runs and whose purchase is not being delivered goes to the owned-subscription observers.
class PlayStoreProductsRequest final : public Object, public IStoreProductsRequest {
 public:
  static constexpr float kTimeLimit = 15;
  static constexpr std::string_view kTimedOutError = "The store did not answer the products query in time.";

  explicit PlayStoreProductsRequest(PlayStoreParts parts) : parts(std::move(parts)) {}
  Routine Execute(std::vector<std::string> expectedProductIds, EnumeratorResult<RequestProductsResult> result) override;

 private:
  void OnInventory(const std::vector<sdk::BillingPurchase>& purchases, const std::vector<sdk::BillingProduct>& details);
  void ReportOwnedSubscriptions(const std::vector<sdk::BillingPurchase>& owned);
  bool IsConfiguredNotConsumable(std::string_view productId) const;

  PlayStoreParts parts;
  RequestProductsResult answer;
  bool receivedCallback = false;
};

class PlayStorePurchaseRequest final : public Object, public IStorePurchaseRequest {
 public:
  explicit PlayStorePurchaseRequest(PlayStoreParts parts) : parts(std::move(parts)) {}
  Routine Execute(PurchaseSession session, EnumeratorResult<PurchaseResult> result) override;

 private:
  void OnPurchaseFailed(std::string_view error);
  void OnPurchaseSucceeded(const sdk::BillingPurchase& purchase);
  void OnResume();

  PlayStoreParts parts;
  PurchaseStatus status = PurchaseStatus::Failed;
  std::optional<sdk::BillingPurchase> purchase;
  bool receivedCallback = false;
  bool resumedBeforeAnswer = false;
  std::string error;
  std::string sessionId;
};

class PlayStoreRequestFactory final : public IStoreRequestFactory {
 public:
  explicit PlayStoreRequestFactory(PlayStoreParts parts) : parts(std::move(parts)) {}
  std::shared_ptr<IStoreProductsRequest> CreateProductsRequest() override;
  std::shared_ptr<IStorePurchaseRequest> CreatePurchaseRequest() override;

 private:
  PlayStoreParts parts;
};

// Builds the adapter with one shared wrapper, and starts the store connection.
PlatformSpecifics CreatePlayStoreSpecifics(PlayStoreParts parts, Owned& owned);

}  // namespace tobrin::economy
