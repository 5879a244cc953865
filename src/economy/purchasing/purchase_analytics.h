/*
 * Defines the events of a purchase and the reporter that fills and sends them. Events about a
 * known product build on one base with the session, product and price fields, and each adds its
 * event name and its own fields in Describe. The reporter reads the product catalogue to resolve
 * purchases that the store reports, and writes to two outputs, the game's analytics and the
 * outside services. A small helper decides whether a report to the latter carries the store's
 * price or the configured one.
 */
#pragma once

#include <memory>
#include <string>

#include "analytics/attribution/external_analytics.h"
#include "economy/purchasing/in_app_purchase.h"
#include "platform/analytics/analytics.h"

// Every step of a purchase for the game's analytics, and each purchase that the store confirms for the outside
// services.
namespace tobrin::economy {

// The purchase events, which the analytics service completes with the common fields.
struct PurchaseBasicEvent : BasicEvent {
  // Sets no EventAttribute, as this base is not logged by itself; each derived type marks its own
  // name and takes these fields over through Base.
  static void Describe(TypeBuilder<PurchaseBasicEvent>& type) {
    using T = PurchaseBasicEvent;
    type.Base<BasicEvent>()
        .Field("PurchaseSessionId", &T::PurchaseSessionId)
        .Field("ProductId", &T::ProductId)
        .Field("Price", &T::Price)
        .Field("LocalCurrencyCode", &T::LocalCurrencyCode)
        .Field("LocalPrice", &T::LocalPrice);
  }
  RequiredParam<std::string> PurchaseSessionId;
  // The full identifier, package prefix included, as InAppProduct::Identifier gives it.
  RequiredParam<std::string> ProductId;
  RequiredParam<int> Price;  // configured, in hundredths
  // The store's code; the configured currency is not used as a fallback here.
  OptionalParam<std::string> LocalCurrencyCode;
  // In whole currency units, unlike Price. It is 0 when the store gave no price or one that does
  // not parse.
  OptionalParam<double> LocalPrice;
};

// Needs no fields beyond the common ones, since no transaction or error exists yet.
struct PurchaseStartedEvent : PurchaseBasicEvent {
  static void Describe(TypeBuilder<PurchaseStartedEvent>& type) {
    type.Base<PurchaseBasicEvent>().Mark(EventAttribute{"purchaseStarted", true});
  }
};

struct PurchaseFailedEvent : PurchaseBasicEvent {
  static void Describe(TypeBuilder<PurchaseFailedEvent>& type) {
    type.Base<PurchaseBasicEvent>()
        .Mark(EventAttribute{"purchaseFailed", true})
        .Field("Error", &PurchaseFailedEvent::Error);
  }
  RequiredParam<std::string> Error;
};

// Separate from a failure, though it carries the same fields, so that the two can be counted
// apart.
struct PurchaseCancelledEvent : PurchaseBasicEvent {
  static void Describe(TypeBuilder<PurchaseCancelledEvent>& type) {
    type.Base<PurchaseBasicEvent>()
        .Mark(EventAttribute{"purchaseCancelled", true})
        .Field("Error", &PurchaseCancelledEvent::Error);
  }
  RequiredParam<std::string> Error;
};

struct PurchaseSucceededEvent : PurchaseBasicEvent {
  static void Describe(TypeBuilder<PurchaseSucceededEvent>& type) {
    type.Base<PurchaseBasicEvent>()
        .Mark(EventAttribute{"purchaseSucceeded", true})
        .Field("TransactionId", &PurchaseSucceededEvent::TransactionId);
  }
  RequiredParam<std::string> TransactionId;
};

// Logged from store event data instead of a running session, so PurchaseSessionId is empty when
// the purchase has none.
struct PurchaseDeferredEvent : PurchaseBasicEvent {
  static void Describe(TypeBuilder<PurchaseDeferredEvent>& type) {
    type.Base<PurchaseBasicEvent>()
        .Mark(EventAttribute{"purchaseDeferred", true})
        .Field("TransactionId", &PurchaseDeferredEvent::TransactionId)
        .Field("NumObservers", &PurchaseDeferredEvent::NumObservers);
  }
  RequiredParam<std::string> TransactionId;
  // The count that the caller passes in; the reporter does not work it out.
  RequiredParam<int> NumObservers;
};

// Builds on BasicEvent directly: with no configured product behind the purchase, there is no price
// or currency to fill in.
struct PurchaseSuccessfulUnknownIdentifier : BasicEvent {
  static void Describe(TypeBuilder<PurchaseSuccessfulUnknownIdentifier>& type) {
    using T = PurchaseSuccessfulUnknownIdentifier;
    type.Base<BasicEvent>()
        .Mark(EventAttribute{"purchaseSuccessfulUnknownIdentifier", false})
        .Field("ProductId", &T::ProductId)
        .Field("PurchaseSessionId", &T::PurchaseSessionId)
        .Field("TransactionId", &T::TransactionId)
        .Field("TransactionData", &T::TransactionData);
  }
  // The identifier as the purchase reported it, which matched no configured product.
  RequiredParam<std::string> ProductId;
  RequiredParam<std::string> PurchaseSessionId;
  RequiredParam<std::string> TransactionId;
  // The transaction's Info text, or empty when the purchase has no transaction.
  RequiredParam<std::string> TransactionData;
};

// The first four methods take a product that the caller already holds. The last two take the
// store's event data, and the implementation has to find the product itself.
class IAnalyticsReporter {
 public:
  virtual ~IAnalyticsReporter() = default;
  virtual void LogPurchaseStarted(const std::string& sessionId, const InAppProduct& product) = 0;
  virtual void LogPurchaseFailed(const std::string& sessionId, const InAppProduct& product,
                                 const std::string& errorMessage) = 0;
  virtual void LogPurchaseCancelled(const std::string& sessionId, const InAppProduct& product,
                                    const std::string& errorMessage) = 0;
  virtual void LogPurchaseSucceeded(const std::string& sessionId, const InAppProduct& product,
                                    const std::string& transactionId) = 0;
  virtual void LogStorePurchase(const PurchaseEventData& purchase) = 0;
  virtual void LogDeferredPurchase(const PurchaseEventData& purchase, int relevantObservers) = 0;
};

// The store's values where it has a price, else the configured ones.
struct CurrencyCodeAndPrice {
  // With a store price of 1.09 and "EUR" against a configured 0.99 and "USD", the result is "EUR";
  // with a store price of 0 it is "USD". GetPrice applies the same test, so both need the same
  // storePrice to give a matching pair.
  static std::string GetCurrencyCode(double storePrice, const std::string& storeCurrencyCode,
                                     const std::string& quorvelCurrencyCode) {
    return storePrice > 0 ? storeCurrencyCode : quorvelCurrencyCode;
  }
  static double GetPrice(double storePrice, double quorvelPrice) { return storePrice > 0 ? storePrice : quorvelPrice; }
};

// Keeps no state of its own between calls; products are looked up at the time of logging, so a
// changed configuration counts at once. It holds plain references, so all three services must
// outlive it.
class AnalyticsReporter final : public IAnalyticsReporter {
 public:
  AnalyticsReporter(IAnalytics& analytics, IProducts& products, analytics::IExternalAnalytics& externalAnalytics)
      : analytics(analytics), products(products), externalAnalytics(externalAnalytics) {}

  void LogPurchaseStarted(const std::string& sessionId, const InAppProduct& product) override;
  void LogPurchaseFailed(const std::string& sessionId, const InAppProduct& product,
                         const std::string& errorMessage) override;
  void LogPurchaseCancelled(const std::string& sessionId, const InAppProduct& product,
                            const std::string& errorMessage) override;
  void LogPurchaseSucceeded(const std::string& sessionId, const InAppProduct& product,
                            const std::string& transactionId) override;
  void LogStorePurchase(const PurchaseEventData& purchase) override;
  void LogDeferredPurchase(const PurchaseEventData& purchase, int relevantObservers) override;

 private:
  // The configured product of a reported purchase; an unknown one is logged as such.
  std::shared_ptr<InAppProduct> FindProduct(const PurchaseEventData& purchase);

  IAnalytics& analytics;
  IProducts& products;
  // Receives only purchases passed to LogStorePurchase whose product is configured.
  analytics::IExternalAnalytics& externalAnalytics;
};

}  // namespace tobrin::economy
