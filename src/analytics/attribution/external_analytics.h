#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/any.h"
#include "boot/composition/system_builder.h"

namespace tobrin::analytics {

// What the purchase reporter tracks as "in_app_purchase".
struct InAppPurchaseDTO {
  std::string Identifier;
  std::string Title;
  std::string CurrencyCode;
  double LocalPrice = 0;
  std::string TransactionId;
  std::string TransactionReceipt;
  std::string TransactionSignature;
};

// Translates the milestones for one outside service.
class IExternalAnalyticsListener {
 public:
  virtual ~IExternalAnalyticsListener() = default;
  virtual void Track(std::string_view eventName, const Any& value) = 0;
};

// A few marketing milestones, which go to outside services and not through the game's own analytics.
class IExternalAnalytics {
 public:
  virtual ~IExternalAnalytics() = default;
  // A listener that is registered already is not added again.
  virtual void RegisterListener(std::shared_ptr<IExternalAnalyticsListener> listener) = 0;
  virtual void Track(std::string_view eventName, const Any& value) = 0;
};

class ExternalAnalytics final : public IExternalAnalytics {
 public:
  void RegisterListener(std::shared_ptr<IExternalAnalyticsListener> listener) override;
  void Track(std::string_view eventName, const Any& value) override;

 private:
  std::vector<std::shared_ptr<IExternalAnalyticsListener>> listeners;
};

struct ExternalAnalyticsSystem {
  std::shared_ptr<IExternalAnalytics> externalAnalytics;
};

struct ExternalAnalyticsSystemBuilder : ISystemBuilder {
  static ExternalAnalyticsSystem Build() { return {std::make_shared<ExternalAnalytics>()}; }
};

}  // namespace tobrin::analytics
