#pragma once

#include <memory>
#include <string>

#include "analytics/attribution/external_analytics.h"
#include "economy/purchasing/in_app_purchase.h"
#include "platform/analytics/analytics.h"

// Every step of a purchase for the game's analytics, and each purchase that the store confirms for the outside
// services.
namespace tobrin::economy {

// TODO(analytics): the attribution module declares InAppPurchaseDTO; this one moves there with the same fields.
struct InAppPurchaseDTO {
  std::string Identifier;
  std::string Title;
  std::string CurrencyCode;
  double LocalPrice = 0;
  std::string TransactionId;
};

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
  static std::string GetCurrencyCode(double storePrice, const std::string& storeCurrencyCode,
                                     const std::string& quorvelCurrencyCode) {
    return storePrice > 0 ? storeCurrencyCode : quorvelCurrencyCode;
  }
  static double GetPrice(double storePrice, double quorvelPrice) { return storePrice > 0 ? storePrice : quorvelPrice; }
};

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
  analytics::IExternalAnalytics& externalAnalytics;
};

}  // namespace tobrin::economy
