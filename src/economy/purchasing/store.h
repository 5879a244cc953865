#pragma once

#include <memory>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "economy/purchasing/purchase_analytics.h"
#include "economy/purchasing/store_adapter.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/storage/local_storage_object.h"
#include "playerdata/settings/user_settings.h"

// The store facade: one purchase session at a time, the refresh of the catalogue from the store, and what they keep.
namespace tobrin::economy {

struct CurrentActivePurchases {
  static void Describe(TypeBuilder<CurrentActivePurchases>& type);
  std::vector<std::string> Purchases;
};

// Saved at each change.
class ActivePurchases final : public IActivePurchases {
 public:
  static constexpr std::string_view kDomain = "QuorvelModules.InAppPurchase.Data";
  static constexpr std::string_view kKey = "CurrentActivePurchases";

  explicit ActivePurchases(std::shared_ptr<ILocalStorageObject<CurrentActivePurchases>> storage);
  void Add(const std::string& identifier) override;
  void Remove(const std::string& identifier) override;
  bool HasActivePurchase(std::string_view identifier) const override;

 private:
  std::shared_ptr<ILocalStorageObject<CurrentActivePurchases>> storage;
  CurrentActivePurchases state;
};

class ActiveSessionId final : public IActiveSessionId {
 public:
  const std::string& SessionId() const override { return id; }
  void Set(std::string sessionId) override { id = std::move(sessionId); }
  void Clear() override { id.clear(); }

 private:
  std::string id;
};

class User final : public IUser {
 public:
  explicit User(playerdata::IUserSettings& userSettings) : userSettings(userSettings) {}
  bool IsPayingUser() const override;
  void MarkAsPayingUser() override;

 private:
  playerdata::IUserSettings& userSettings;
};

class IActivePurchaseCompletedObserver {
 public:
  virtual ~IActivePurchaseCompletedObserver() = default;
  virtual void OnActivePurchaseCompleted(const PurchaseEventData& purchase) = 0;
};

// Told of the end of every purchase session, in the order of registration.
class ActivePurchaseCompletedNotifier final {
 public:
  int ObserverCount() const { return static_cast<int>(observers.size()); }
  void Register(IActivePurchaseCompletedObserver& observer);
  void NotifyAll(const InAppProduct& product, const PurchaseResult& result);

 private:
  std::vector<IActivePurchaseCompletedObserver*> observers;
};

// Runs one store purchase request at a time.
class Purchaser final : public Object {
 public:
  Purchaser(IStoreRequestFactory& requestFactory, IAnalyticsReporter& reporter)
      : requestFactory(requestFactory), reporter(reporter) {}
  bool IsProcessing() const { return processing; }
  Routine Purchase(PurchaseSession session, EnumeratorResult<PurchaseResult> result);

 private:
  IStoreRequestFactory& requestFactory;
  IAnalyticsReporter& reporter;
  bool processing = false;
};

class ProductUpdater final : public Object {
 public:
  static constexpr std::string_view kInProgressError = "Is already in progress of updating products.";
  static constexpr std::string_view kTimedOutError =
      "Timed out. Failed to request product data from In App Purchase provider.";

  ProductUpdater(IStoreRequestFactory& requestFactory, IProducts& products, Timeout timeout)
      : requestFactory(requestFactory), products(products), timeout(std::move(timeout)) {}
  Routine UpdateProducts(EnumeratorResult<Result> result);
  Routine EnsureStoreProductsIsReceived(float maxWaitTime, EnumeratorResult<Result> result);

 private:
  IStoreRequestFactory& requestFactory;
  IProducts& products;
  Timeout timeout;
  bool updating = false;
};

class Store final : public Object, public IStore {
 public:
  static void Describe(TypeBuilder<Store>& type);
  static constexpr float kMaxWaitTime = 15;
  static constexpr std::string_view kAnotherPurchaseError = "In App Purchase already in progress.";

  Store(IStoreInitializer& initializer, Purchaser& purchaser, ProductUpdater& productUpdater, IUser& user,
        IAnalyticsReporter& reporter, IActivePurchases& activePurchases, ActivePurchaseCompletedNotifier& completed,
        IActiveSessionId& activeSessionId);

  bool IsSessionActive() const override { return currentSession.has_value(); }
  IUser& User() override { return user; }
  Routine Purchase(std::shared_ptr<InAppProduct> product, EnumeratorResult<PurchaseResult> result) override;
  Routine UpdateStoreProducts(EnumeratorResult<Result> result) override;

 private:
  IStoreInitializer& initializer;
  Purchaser& purchaser;
  ProductUpdater& productUpdater;
  IUser& user;
  IAnalyticsReporter& reporter;
  IActivePurchases& activePurchases;
  ActivePurchaseCompletedNotifier& completedNotifier;
  IActiveSessionId& activeSessionId;
  std::optional<PurchaseSession> currentSession;
};

// Asks the store about the products in the background, unless that is under way already: as the game starts and at
// each return to the foreground. The asking ends with this, which the purchase engine keeps among the parts that the
// store waits on, so that it never runs on into them once they are gone.
class StoreProductsRefresh final : public Object {
 public:
  explicit StoreProductsRefresh(IStore& store) : store(store) {}
  ~StoreProductsRefresh() override { fiber.Terminate(); }
  StoreProductsRefresh(const StoreProductsRefresh&) = delete;
  StoreProductsRefresh& operator=(const StoreProductsRefresh&) = delete;

  void Start();
  bool IsRunning() const { return !fiber.IsTerminated(); }

 private:
  // Not a member routine, which would keep this alive.
  static Routine Refresh(StoreProductsRefresh* refresh);

  IStore& store;
  Fiber fiber{FiberBucket::Update};
};

// Reads "IAPConfig" again at each configuration update, and asks the store about it: three attempts, two seconds
// apart, with no second run while one goes on. The asking ends with it.
class ConfigProductUpdater final : public Object {
 public:
  static constexpr int kRetries = 3;
  static constexpr float kSecondsBetweenTries = 2;

  ConfigProductUpdater(IConfigurationManager& configuration, IStore& store, IProducts& products, Timeout timeout);
  ~ConfigProductUpdater() override { fiber.Terminate(); }
  ConfigProductUpdater(const ConfigProductUpdater&) = delete;
  ConfigProductUpdater& operator=(const ConfigProductUpdater&) = delete;
  bool IsRunning() const { return !fiber.IsTerminated(); }

 private:
  void OnConfigurationUpdated();
  // Not a member routine, which would keep this alive.
  static Routine Refresh(ConfigProductUpdater* updater);

  IConfigurationManager& configuration;
  IStore& store;
  IProducts& products;
  Timeout timeout;
  Fiber fiber{FiberBucket::Update};
};

}  // namespace tobrin::economy
