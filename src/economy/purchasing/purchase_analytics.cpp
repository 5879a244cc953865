/*
 * Turns the steps of a purchase into analytics events. The steps of a session come with their
 * product and share one helper for the common fields. Purchases that come as store event data are
 * first looked up among the configured products; an unknown one is logged as its own event and
 * goes no further. A known one becomes either a report to the outside services or a
 * deferred-purchase event.
 */
#include "economy/purchasing/purchase_analytics.h"

namespace tobrin::economy {
namespace {

// Works for types derived from PurchaseBasicEvent, whose fields it fills. The two prices differ in
// unit: a configured 4.99 becomes 499, while a store price of "4.99" stays 4.99. Without store
// information the local price is 0 and the local currency code empty.
template <class Event>
Event Describing(const std::string& sessionId, const InAppProduct& product) {
  Event event;
  event.PurchaseSessionId = sessionId;
  event.ProductId = product.Identifier();
  event.Price = product.GetIntConvertedQuorvelInfoPrice();
  event.LocalCurrencyCode = product.GetCurrencyCode();
  event.LocalPrice = product.GetParsedLocalPrice();
  return event;
}

}  // namespace

void AnalyticsReporter::LogPurchaseStarted(const std::string& sessionId, const InAppProduct& product) {
  analytics.LogEvent(Describing<PurchaseStartedEvent>(sessionId, product));
}

void AnalyticsReporter::LogPurchaseFailed(const std::string& sessionId, const InAppProduct& product,
                                          const std::string& errorMessage) {
  auto event = Describing<PurchaseFailedEvent>(sessionId, product);
  event.Error = errorMessage;
  analytics.LogEvent(event);
}

void AnalyticsReporter::LogPurchaseCancelled(const std::string& sessionId, const InAppProduct& product,
                                             const std::string& errorMessage) {
  auto event = Describing<PurchaseCancelledEvent>(sessionId, product);
  event.Error = errorMessage;
  analytics.LogEvent(event);
}

void AnalyticsReporter::LogPurchaseSucceeded(const std::string& sessionId, const InAppProduct& product,
                                             const std::string& transactionId) {
  auto event = Describing<PurchaseSucceededEvent>(sessionId, product);
  event.TransactionId = transactionId;
  analytics.LogEvent(event);
}

std::shared_ptr<InAppProduct> AnalyticsReporter::FindProduct(const PurchaseEventData& purchase) {
  // Searches the configured products, not the store-ready ones, so a purchase is also recognised
  // before the store has reported any product details.
  for (const auto& product : products.GetConfigDefinedProducts()) {
    if (product->Identifier() == purchase.ProductIdentifier) return product;
  }
  PurchaseSuccessfulUnknownIdentifier unknown;
  unknown.ProductId = purchase.ProductIdentifier;
  // A purchase without a session is logged with an empty session id.
  unknown.PurchaseSessionId = purchase.SessionId.value_or("");
  unknown.TransactionId = purchase.TransactionId();
  unknown.TransactionData = purchase.Transaction ? purchase.Transaction->Info : std::string();
  analytics.LogEvent(unknown);
  // The unknown purchase is already logged here, so callers just return on null.
  return nullptr;
}

void AnalyticsReporter::LogStorePurchase(const PurchaseEventData& purchase) {
  const auto product = FindProduct(purchase);
  if (!product) return;
  const double storePrice = product->GetParsedLocalPrice();
  // Price and currency code are both chosen by the same storePrice, so an amount is not paired
  // with the other source's currency. The price is in whole currency units, not hundredths.
  const analytics::InAppPurchaseDTO report{
      .Identifier = product->Identifier(),
      .Title = product->Title(),
      .CurrencyCode = CurrencyCodeAndPrice::GetCurrencyCode(storePrice, product->GetCurrencyCode(),
                                                            product->QuorvelInfo().CurrencyCode),
      .LocalPrice = CurrencyCodeAndPrice::GetPrice(storePrice, product->QuorvelInfo().Price),
      .TransactionId = purchase.TransactionId(),
      .TransactionReceipt = purchase.Transaction ? purchase.Transaction->Info : std::string()};
  externalAnalytics.Track("in_app_purchase", Any(report));
}

void AnalyticsReporter::LogDeferredPurchase(const PurchaseEventData& purchase, int relevantObservers) {
  const auto product = FindProduct(purchase);
  if (!product) return;
  auto event = Describing<PurchaseDeferredEvent>(purchase.SessionId.value_or(""), *product);
  event.TransactionId = purchase.TransactionId();
  event.NumObservers = relevantObservers;
  analytics.LogEvent(event);
}

}  // namespace tobrin::economy
