#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "economy/purchasing/in_app_purchase.h"
#include "economy/shop/shop_manager.h"
#include "economy/shop_items/game_items.h"
#include "platform/analytics/analytics.h"
#include "platform/storage/local_storage_object.h"

// Buys a package of game items that a module puts together at run time, for coins or through an in-app product, and
// keeps what has been paid for until it has been handed to the receivers: both survive the process.
namespace tobrin::economy {

struct PurchaseDTO {
  std::string iapIdentifier;  // empty for a coin purchase
  int coinPrice = 0;
  Ref<SceneObject> coinAnimationTarget;
  std::vector<GameItem> gameItems;
};

struct PurchaseInfo {
  static void Describe(TypeBuilder<PurchaseInfo>& type);
  std::string AnalyticsTag;
  std::optional<TransactionData> Transaction;
  std::optional<std::string> SessionId;
  bool DeferredPurchase = false;
};

struct CompletedPurchase {
  static void Describe(TypeBuilder<CompletedPurchase>& type);
  std::vector<GameItem> GameItems;
  PurchaseInfo Info;
};

// Paid and not yet handed out, in the order of completion.
class ICompletedPurchases {
 public:
  virtual ~ICompletedPurchases() = default;
  virtual const std::vector<CompletedPurchase>& GetAll() const = 0;
  virtual void Add(std::vector<GameItem> gameItems, PurchaseInfo purchaseInfo) = 0;
  virtual void RemoveAll() = 0;
};

struct CompletedPurchasesState {
  static void Describe(TypeBuilder<CompletedPurchasesState>& type);
  std::vector<CompletedPurchase> Purchases;
};

// Stored at each change, so that a purchase that has been paid is delivered after a crash too.
class CompletedPurchases final : public ICompletedPurchases {
 public:
  explicit CompletedPurchases(std::shared_ptr<ILocalStorageObject<CompletedPurchasesState>> storage);
  const std::vector<CompletedPurchase>& GetAll() const override { return state.Purchases; }
  void Add(std::vector<GameItem> gameItems, PurchaseInfo purchaseInfo) override;
  void RemoveAll() override;

 private:
  std::shared_ptr<ILocalStorageObject<CompletedPurchasesState>> storage;
  CompletedPurchasesState state;
};

// A store purchase that has been started and not yet settled.
struct PendingIapPurchase {
  static void Describe(TypeBuilder<PendingIapPurchase>& type);
  std::string AnalyticsTag;
  std::string IapIdentifier;
  std::vector<GameItem> GameItems;
};

struct PendingIapPurchases {
  static void Describe(TypeBuilder<PendingIapPurchases>& type);
  std::vector<PendingIapPurchase> IapPurchases;
};

class IPersistedPendingIapPurchases {
 public:
  virtual ~IPersistedPendingIapPurchases() = default;
  // In place of any record of that identifier, so that a record of an interrupted purchase cannot deliver another
  // offer's items.
  virtual PendingIapPurchase Add(std::string iapIdentifier, std::vector<GameItem> gameItems,
                                 std::string analyticsTag) = 0;
  virtual void Remove(std::string_view iapIdentifier) = 0;
  virtual std::optional<PendingIapPurchase> Get(std::string_view iapIdentifier) const = 0;
};

class PersistedPendingIapPurchases final : public IPersistedPendingIapPurchases {
 public:
  explicit PersistedPendingIapPurchases(std::shared_ptr<ILocalStorageObject<PendingIapPurchases>> storage);
  PendingIapPurchase Add(std::string iapIdentifier, std::vector<GameItem> gameItems, std::string analyticsTag) override;
  void Remove(std::string_view iapIdentifier) override;
  std::optional<PendingIapPurchase> Get(std::string_view iapIdentifier) const override;

 private:
  std::shared_ptr<ILocalStorageObject<PendingIapPurchases>> storage;
  PendingIapPurchases state;
};

class IShopPurchaseAnalyticsReporter {
 public:
  virtual ~IShopPurchaseAnalyticsReporter() = default;
  virtual void LogPurchaseStarted(const std::string& tag, const std::vector<GameItem>& gameItems,
                                  const std::string& iapIdentifier, int coinPrice) = 0;
  virtual void LogPurchaseCompleted(const std::string& tag, const std::vector<GameItem>& gameItems,
                                    const std::string& iapIdentifier, int coinPrice, bool deferredPurchase,
                                    std::optional<std::string> purchaseSessionId,
                                    std::optional<std::string> transactionId) = 0;
};

class ShopPurchaseAnalyticsReporter final : public IShopPurchaseAnalyticsReporter {
 public:
  explicit ShopPurchaseAnalyticsReporter(IAnalytics& analytics) : analytics(analytics) {}
  void LogPurchaseStarted(const std::string& tag, const std::vector<GameItem>& gameItems,
                          const std::string& iapIdentifier, int coinPrice) override;
  void LogPurchaseCompleted(const std::string& tag, const std::vector<GameItem>& gameItems,
                            const std::string& iapIdentifier, int coinPrice, bool deferredPurchase,
                            std::optional<std::string> purchaseSessionId,
                            std::optional<std::string> transactionId) override;

 private:
  IAnalytics& analytics;
};

class CoinPurchase final : public Object {
 public:
  CoinPurchase(IShopManager& shopManager, ICompletedPurchases& completedPurchases,
               IShopPurchaseAnalyticsReporter& reporter)
      : shopManager(shopManager), completedPurchases(completedPurchases), reporter(reporter) {}
  // The completed purchase is recorded in the step that takes the coins.
  Routine Purchase(std::vector<GameItem> gameItems, int coinPrice, Ref<SceneObject> coinAnimationTarget,
                   std::string analyticsTag);

 private:
  IShopManager& shopManager;
  ICompletedPurchases& completedPurchases;
  IShopPurchaseAnalyticsReporter& reporter;
};

class IAPPurchase final : public Object {
 public:
  IAPPurchase(IProducts& products, IPurchaseFlowFactory& purchaseFlowFactory,
              IPersistedPendingIapPurchases& pendingPurchases, ICompletedPurchases& completedPurchases,
              IShopPurchaseAnalyticsReporter& reporter)
      : products(products),
        purchaseFlowFactory(purchaseFlowFactory),
        pendingPurchases(pendingPurchases),
        completedPurchases(completedPurchases),
        reporter(reporter) {}
  Routine Purchase(std::vector<GameItem> gameItems, std::string iapIdentifier, std::string analyticsTag);

 private:
  IProducts& products;
  IPurchaseFlowFactory& purchaseFlowFactory;
  IPersistedPendingIapPurchases& pendingPurchases;
  ICompletedPurchases& completedPurchases;
  IShopPurchaseAnalyticsReporter& reporter;
};

// Completes a store purchase that arrives without a waiting flow, by its pending record.
class DeferredIapPurchases final : public IDeferredPurchaseObserver {
 public:
  DeferredIapPurchases(IPersistedPendingIapPurchases& pendingPurchases, ICompletedPurchases& completedPurchases,
                       IShopPurchaseAnalyticsReporter& reporter)
      : pendingPurchases(pendingPurchases), completedPurchases(completedPurchases), reporter(reporter) {}
  bool CanHandlePurchase(const PurchaseEventData& purchase) const override;
  void GivePurchaseRewards(const PurchaseEventData& purchase) override;

 private:
  IPersistedPendingIapPurchases& pendingPurchases;
  ICompletedPurchases& completedPurchases;
  IShopPurchaseAnalyticsReporter& reporter;
};

class IShop {
 public:
  virtual ~IShop() = default;
  // One at a time: a call while a purchase runs is dropped and `done` never called.
  virtual void Purchase(PurchaseDTO purchase, std::string tag, std::function<void()> done) = 0;
  // Hands every completed purchase to the receivers, and forgets it in the same step.
  virtual void DistributeCompletedPurchases() = 0;
};

class Shop final : public Object, public IShop {
 public:
  Shop(IAPPurchase& iapPurchase, CoinPurchase& coinPurchase, ICompletedPurchases& completedPurchases,
       ISupportedGameItemsRegistry& registry, IShopPurchaseAnalyticsReporter& reporter);
  void Purchase(PurchaseDTO purchase, std::string tag, std::function<void()> done) override;
  void DistributeCompletedPurchases() override;

 private:
  Routine Run(PurchaseDTO purchase, std::string tag, std::function<void()> done);

  IAPPurchase& iapPurchase;
  CoinPurchase& coinPurchase;
  ICompletedPurchases& completedPurchases;
  ISupportedGameItemsRegistry& registry;
  IShopPurchaseAnalyticsReporter& reporter;
  Fiber fiber{FiberBucket::Update};
};

struct ShopItemPurchasingSystem {
  std::shared_ptr<IShop> shop;
  std::shared_ptr<ICompletedPurchases> completedPurchases;
  Owned parts;
};

struct ShopItemPurchasingSystemBuilder : ISystemBuilder {
  static constexpr std::string_view kDomain = "QuorvelModules.ShopItemPurchasing";
  static ShopItemPurchasingSystem Build(IProducts& products, IPurchaseFlowFactory& purchaseFlowFactory,
                                        IShopManager& shopManager,
                                        ISupportedGameItemsRegistry& supportedGameItemsRegistry,
                                        IDeferredPurchaseNotifier& deferredPurchaseNotifier, IAnalytics& analytics);
};

}  // namespace tobrin::economy
