#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/event.h"
#include "base/type_builder.h"
#include "sdk/native/native_bridge.h"

namespace tobrin::sdk {

// One purchase as the store keeps it.
struct BillingPurchase {
  enum State { Purchased = 0, Canceled = 1, Refunded = 2 };
  std::string productId;
  std::string developerPayload;  // given with the purchase and echoed back
  int purchaseState = Purchased;
  std::string purchaseToken;
  std::string originalJson;  // the whole record, readable
  // A subscription's current period: its order id ("<order>.0" for the first period, ".1" for the first renewal, and
  // so on), when it began and ends (milliseconds since 1970), and whether it renews at its end. Empty and 0 otherwise.
  std::string orderId;
  int64_t purchaseTime = 0;
  int64_t expiryTime = 0;
  bool autoRenewing = false;
};

// One product as the store lists it.
struct BillingProduct {
  std::string productId;
  std::string title;
  std::string description;
  std::string price;  // a decimal number
  std::string priceCurrencyCode;
  std::string formattedPrice;
  std::string type = "inapp";  // or "subs", a subscription
};

// The app store's billing service. Every call is answered through the events, on the main thread and on a later frame;
// a store that answers nothing is possible, so callers bound their waits.
//
// As it stands here it is the billing of a platform that has none: it answers initialisation with "not supported".
class BillingPlugin : public NativePlugin {
 public:
  static constexpr std::string_view kClassName = "com.quorvel.billing.BillingPlugin";
  static constexpr std::string_view kNotSupported = "Billing is not available on this device.";

  virtual void Init(std::string_view /*publicKey*/) {
    RunNextFrame([self = SharedFrom(*this)] { self->BillingNotSupported.RaiseGuarded(kNotSupported); });
  }
  virtual void EnableLogging(bool) {}
  virtual void QueryInventory(const std::vector<std::string>& /*productIds*/) {}
  virtual void ConsumeProduct(std::string_view /*productId*/) {}
  virtual void PurchaseProduct(std::string_view /*productId*/, std::string_view /*developerPayload*/) {}

  Event<> BillingSupported;
  Event<std::string_view> BillingNotSupported;
  Event<const std::vector<BillingPurchase>&, const std::vector<BillingProduct>&> QueryInventorySucceeded;
  Event<std::string_view> QueryInventoryFailed;
  Event<const BillingPurchase&> PurchaseSucceeded;
  Event<std::string_view, int> PurchaseFailed;
  Event<const BillingPurchase&> ConsumePurchaseSucceeded;
  Event<std::string_view> ConsumePurchaseFailed;
};

}  // namespace tobrin::sdk
