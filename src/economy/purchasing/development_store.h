#pragma once

#include <memory>

#include "economy/purchasing/store_adapter.h"

// A simulated store for development: always ready, it confirms every configured product at its configured values and
// answers each purchase at once with the status that a developer chose. The game does not run on it; it serves tools
// and tests that exercise the engine without a billing service.
namespace tobrin::economy {

class DevelopmentStoreInitializer final : public IStoreInitializer {
 public:
  void Initialize() {}
  void Destroy() {}
  bool IsInitialized() const { return true; }
  bool IsPurchasesEnabled() const { return true; }
  const InitializerStatus& Status() const { return status; }
  Routine WaitForStoreInitialization(float maxWaitTime, EnumeratorResult<Result> result) override;

 private:
  InitializerStatus status;
};

// Also an unhandled-purchases notifier that does nothing.
class DevelopmentProductsRequest final : public IStoreProductsRequest, public IUnhandledPurchasesNotifier {
 public:
  explicit DevelopmentProductsRequest(IProducts& products) : products(products) {}
  Routine Execute(std::vector<std::string> expectedProductIds, EnumeratorResult<RequestProductsResult> result) override;
  void Register(std::shared_ptr<IUnhandledPurchasesObserver>) override {}
  void Notify(const PurchaseEventData&) override {}

 private:
  IProducts& products;
};

class DevelopmentPurchaseRequest final : public IStorePurchaseRequest {
 public:
  static constexpr std::string_view kLogPrefix = "[Editor Purchase Request] with id: ";
  Routine Execute(PurchaseSession session, EnumeratorResult<PurchaseResult> result) override;
  // For every later purchase.
  void SetReturnPurchaseStatus(PurchaseStatus status) { returnStatus = status; }

 private:
  PurchaseStatus returnStatus = PurchaseStatus::Succeeded;
};

// The same two requests for every call.
class DevelopmentRequestFactory final : public IStoreRequestFactory {
 public:
  DevelopmentRequestFactory(std::shared_ptr<DevelopmentProductsRequest> productsRequest,
                            std::shared_ptr<DevelopmentPurchaseRequest> purchaseRequest)
      : productsRequest(std::move(productsRequest)), purchaseRequest(std::move(purchaseRequest)) {}
  std::shared_ptr<IStoreProductsRequest> CreateProductsRequest() override { return productsRequest; }
  std::shared_ptr<IStorePurchaseRequest> CreatePurchaseRequest() override { return purchaseRequest; }

 private:
  std::shared_ptr<DevelopmentProductsRequest> productsRequest;
  std::shared_ptr<DevelopmentPurchaseRequest> purchaseRequest;
};

class DevelopmentStoreEventListener final : public IStoreEventListener {
 public:
  // As if the store had completed a purchase of its own accord.
  void TriggerPurchaseSucceededEvent(const InAppProduct& product);
};

// The four parts of the simulated store, ready for a PlatformSpecifics.
struct DevelopmentStore {
  explicit DevelopmentStore(IProducts& products);
  PlatformSpecifics Specifics() const;

  std::shared_ptr<DevelopmentStoreInitializer> initializer = std::make_shared<DevelopmentStoreInitializer>();
  std::shared_ptr<DevelopmentProductsRequest> productsRequest;
  std::shared_ptr<DevelopmentPurchaseRequest> purchaseRequest = std::make_shared<DevelopmentPurchaseRequest>();
  std::shared_ptr<DevelopmentStoreEventListener> eventListener = std::make_shared<DevelopmentStoreEventListener>();
};

}  // namespace tobrin::economy
