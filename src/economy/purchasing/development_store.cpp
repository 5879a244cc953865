/*
 * Answers the engine's store requests from the configured products and a preset purchase status,
 * without a billing call. Specifics bundles the parts, and its factory hands out the two request
 * objects that the DevelopmentStore itself holds. A purchase raised through the event listener
 * takes another path and passes no request.
 */
#include "economy/purchasing/development_store.h"

#include "base/hash.h"
#include "base/text.h"
#include "platform/logging/log.h"

namespace tobrin::economy {

Routine DevelopmentStoreInitializer::WaitForStoreInitialization(float, EnumeratorResult<Result> result) {
  // Set before the yield, so the success is there from the first step; the wait time plays no
  // part.
  result.Set(Result::Success());
  co_yield kNextFrame;
}

Routine DevelopmentProductsRequest::Execute(std::vector<std::string>, EnumeratorResult<RequestProductsResult> result) {
  std::vector<ProductStoreInfo> listed;
  // The expected ids are not consulted: the answer lists the configured products, whichever were
  // asked for.
  for (const auto& product : products.GetConfigDefinedProducts()) {
    listed.push_back({.ProductIdentifier = product->Identifier(),
                      .Title = product->Title(),
                      .Description = product->Description(),
                      .Price = ToText(product->QuorvelInfo().Price),
                      .CurrencySymbol = "",
                      .CurrencyCode = product->QuorvelInfo().CurrencyCode,
                      .FormattedPrice = product->QuorvelInfo().FormattedPrice});
  }
  result.Set({.Succeeded = true, .Error = "", .StoreProductsReceived = std::move(listed)});
  co_yield kNextFrame;
}

Routine DevelopmentPurchaseRequest::Execute(PurchaseSession, EnumeratorResult<PurchaseResult> result) {
  const std::string id = NewGuid();
  Log::Info("IAP", "{}{}", kLogPrefix, id);
  // The session id is the new one just logged, not that of the session passed in. The transaction
  // is present though empty, whatever the status.
  result.Set({.Status = returnStatus, .Error = "", .Transaction = TransactionData{}, .SessionId = id});
  co_return;
}

void DevelopmentStoreEventListener::TriggerPurchaseSucceededEvent(const InAppProduct& product) {
  PurchaseSucceededEvent.Raise({.ProductIdentifier = product.Identifier(),
                                .SessionId = NewGuid(),
                                .Transaction = TransactionData{},
                                .Status = PurchaseStatus::Succeeded});
}

DevelopmentStore::DevelopmentStore(IProducts& products)
    : productsRequest(std::make_shared<DevelopmentProductsRequest>(products)) {}

// Calls build separate factories around the same purchase request, so a status set on it also
// reaches factories handed out earlier.
PlatformSpecifics DevelopmentStore::Specifics() const {
  return {.AnalyticsId = "development",
          .StoreRequestFactory = std::make_shared<DevelopmentRequestFactory>(productsRequest, purchaseRequest),
          .StoreEventListener = eventListener,
          .StoreInitializer = initializer};
}

}  // namespace tobrin::economy
