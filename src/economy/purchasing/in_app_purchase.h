#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/routine.h"
#include "playerdata/settings/settings_provider.h"

// What the shop needs of the in-app purchase engine: its catalogue, a purchase flow and the late delivery of purchases
// that the store completed outside a running flow.
namespace tobrin::economy {

struct InAppProductQuorvelInfo {
  // The package name without a trailing store suffix, then ".iap.".
  static std::string IdentifierPrefix();
};

struct InAppProduct {
  std::string Identifier;  // the full identifier, with the prefix
  std::string FormattedPrice;
  double Price = 0;
  bool Consumable = true;
};

enum class PurchaseStatus { Succeeded, Failed, Cancelled, AnotherPurchaseInProgress, Initiated, Deferred };

struct TransactionData {
  static void Describe(TypeBuilder<TransactionData>& type);
  std::string Id;
  std::string Receipt;
};

struct PurchaseResult {
  PurchaseStatus Status = PurchaseStatus::Failed;
  std::string Error;
  std::optional<TransactionData> Transaction;
  std::optional<std::string> SessionId;
};

// A purchase as the store reported it.
struct PurchaseEventData {
  std::string ProductIdentifier;
  std::optional<std::string> SessionId;
  std::optional<TransactionData> Transaction;
  PurchaseStatus Status = PurchaseStatus::Succeeded;
};

class IProducts {
 public:
  virtual ~IProducts() = default;
  virtual std::vector<InAppProduct> GetProducts() const = 0;
  // By the full identifier; nothing when the store does not sell it.
  virtual std::optional<InAppProduct> GetProductFromIdentifier(std::string_view identifier) const = 0;
};

class IPurchaseFlow {
 public:
  virtual ~IPurchaseFlow() = default;
  virtual Routine Purchase(InAppProduct product, EnumeratorResult<PurchaseResult> result) = 0;
};

class IPurchaseFlowFactory {
 public:
  virtual ~IPurchaseFlowFactory() = default;
  virtual std::shared_ptr<IPurchaseFlow> Create() = 0;
};

// Asked about every purchase that the store completed while no flow waited for it, for example after a restart.
class IDeferredPurchaseObserver {
 public:
  virtual ~IDeferredPurchaseObserver() = default;
  virtual bool CanHandlePurchase(const PurchaseEventData& purchase) const = 0;
  virtual void GivePurchaseRewards(const PurchaseEventData& purchase) = 0;
};

class IDeferredPurchaseNotifier {
 public:
  virtual ~IDeferredPurchaseNotifier() = default;
  virtual void RegisterObserver(std::shared_ptr<IDeferredPurchaseObserver> observer) = 0;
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

// TODO(economy): remove when InAppPurchaseSystemBuilder offers the store's catalogue, its purchase flow and its
// deferred purchases. Until then nothing is sold for money: there are no products, every flow fails, and no purchase
// arrives late.
class NoInAppPurchases final : public IProducts, public IPurchaseFlowFactory, public IDeferredPurchaseNotifier {
 public:
  static void Describe(TypeBuilder<NoInAppPurchases>& type);

  std::vector<InAppProduct> GetProducts() const override { return {}; }
  std::optional<InAppProduct> GetProductFromIdentifier(std::string_view) const override { return std::nullopt; }
  std::shared_ptr<IPurchaseFlow> Create() override;
  void RegisterObserver(std::shared_ptr<IDeferredPurchaseObserver> observer) override {
    observers.push_back(std::move(observer));
  }

 private:
  std::vector<std::shared_ptr<IDeferredPurchaseObserver>> observers;
};

}  // namespace tobrin::economy
