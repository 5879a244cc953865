#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/routine.h"
#include "economy/purchasing/products.h"
#include "playerdata/settings/settings_provider.h"

// The in-app purchase engine as the rest of the game sees it: the catalogue, one purchase session at a time, the
// purchase flow that screens run, and the late delivery of purchases that the store completed outside a session.
// Store outcomes are results, never exceptions.
namespace tobrin::economy {

// The numbers are those of the analytics and of older callers.
enum class PurchaseStatus {
  Succeeded = 0,
  Initiated = 1,
  Failed = 2,
  Cancelled = 3,
  AnotherPurchaseInProgress = 4,
  Deferred = 5
};

// The store's record of one transaction: for the play store, `Id` is the purchase token and `Info` the whole record.
// Absent where a result has no store transaction.
struct TransactionData {
  static void Describe(TypeBuilder<TransactionData>& type);
  std::string Id;
  std::string Info;
};

struct Result {
  bool Succeeded = false;
  std::string Error;  // empty on success

  static Result Success() { return {.Succeeded = true}; }
  static Result Failure(std::string error) { return {.Succeeded = false, .Error = std::move(error)}; }
};

struct RequestProductsResult {
  bool Succeeded = false;
  std::string Error;
  std::vector<ProductStoreInfo> StoreProductsReceived;  // empty on failure
};

struct PurchaseResult {
  PurchaseStatus Status = PurchaseStatus::Failed;
  std::string Error;
  std::optional<TransactionData> Transaction;
  std::optional<std::string> SessionId;
};

// A purchase as the store reported it outside a request.
struct PurchaseEventData {
  std::string ProductIdentifier;
  std::optional<std::string> SessionId;  // the session that started it, as the store echoes it
  std::optional<TransactionData> Transaction;
  PurchaseStatus Status = PurchaseStatus::Succeeded;

  std::string TransactionId() const { return Transaction ? Transaction->Id : std::string(); }
};

// Raised after each session that succeeded.
struct SucceededPurchase {
  std::string FullIdentifer;
  float Price = 0;  // the configured one
  std::string SessionId;
};

class IUser {
 public:
  virtual ~IUser() = default;
  virtual bool IsPayingUser() const = 0;
  virtual void MarkAsPayingUser() = 0;
};

// The facade through which one purchase at a time runs.
class IStore {
 public:
  virtual ~IStore() = default;

  Event<const SucceededPurchase&> PurchaseSucceededEvent;

  virtual bool IsSessionActive() const = 0;
  virtual IUser& User() = 0;
  virtual Routine Purchase(std::shared_ptr<InAppProduct> product, EnumeratorResult<PurchaseResult> result) = 0;
  // Waits for the store and refreshes the store part of the products.
  virtual Routine UpdateStoreProducts(EnumeratorResult<Result> result) = 0;
};

// Buys one product with a progress view around the session.
class IPurchaseFlow {
 public:
  virtual ~IPurchaseFlow() = default;
  virtual Routine DoPurchase(std::shared_ptr<InAppProduct> product, EnumeratorResult<PurchaseResult> result) = 0;
};

class IPurchaseFlowFactory {
 public:
  virtual ~IPurchaseFlowFactory() = default;
  virtual std::shared_ptr<IPurchaseFlow> CreatePurchaseFlow() = 0;
};

// Asked about every purchase that the store completed while no session waited for it, for example after a restart.
class IDeferredPurchaseObserver {
 public:
  virtual ~IDeferredPurchaseObserver() = default;
  virtual bool CanHandlePurchase(const PurchaseEventData& purchase) const = 0;
  virtual void GivePurchaseRewards(const PurchaseEventData& purchase) = 0;
};

// Observers join while the boot composes the modules; a boot that ends without one is a composition error.
class IDeferredPurchaseNotifier {
 public:
  virtual ~IDeferredPurchaseNotifier() = default;
  // Once each.
  virtual void Register(std::shared_ptr<IDeferredPurchaseObserver> observer) = 0;
};

// The purchase module's part of the save game ("iap", kept flat in the private table).
struct InAppPurchasePersistableState final : playerdata::IPersistableStateOf<InAppPurchasePersistableState> {
  static void Describe(TypeBuilder<InAppPurchasePersistableState>& type);
  // Once a paying player, always one.
  void MergeFromOther(const InAppPurchasePersistableState& newest, const InAppPurchasePersistableState* last) override {
    IsPayingUser = IsPayingUser || newest.IsPayingUser || (last && last->IsPayingUser);
  }

  bool IsPayingUser = false;
};

}  // namespace tobrin::economy
