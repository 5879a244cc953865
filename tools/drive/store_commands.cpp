#include <algorithm>

#include <fmt/format.h>

#include "boot/fibers/fiber_ctrl.h"
#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "economy/purchasing/in_app_purchase.h"
#include "sdk/billing/desktop_billing.h"

// The stand-in store: how it answers, and a purchase that a screen would start.
namespace tobrin::drive {
namespace {

Routine Purchase(std::shared_ptr<economy::InAppProduct> product) {
  EnumeratorResult<economy::PurchaseResult> result;
  co_yield ManagerRepository::Get<economy::IPurchaseFlowFactory>().CreatePurchaseFlow()->DoPurchase(product, result);
}

}  // namespace

void AddStoreCommands(Driver& driver) {
  // How the store answers the next purchases, or whether subscriptions renew at the end of their periods.
  driver.AddCommand("store ask|buy|cancel|fail|late|none|renew [on|off]", [](const Arguments& arguments) {
    const auto billing = sdk::DesktopBilling::Installed();
    if (!billing) throw CommandError("There is no stand-in store.");
    if (arguments.Text(0) == "renew") {
      const std::string renewal = arguments.Count() > 1 ? arguments.Text(1) : "";
      if (renewal != "on" && renewal != "off") throw CommandError("Subscriptions renew on or off.");
      billing->SetRenewal(renewal == "on");
      return;
    }
    const auto answer = sdk::BillingAnswerNamed(arguments.Text(0));
    if (!answer || arguments.Count() > 1) throw CommandError("The store answers ask, buy, cancel, fail, late or none.");
    billing->SetAnswer(*answer);
  });
  // The stand-in store's statement as "charges 2", and "subscribed true" while a subscription is owned.
  driver.AddDumpKey("store", []() -> JsonValue {
    const auto billing = sdk::DesktopBilling::Installed();
    if (!billing) return {};
    const std::vector<sdk::BillingPurchase> owned = billing->Owned();
    const bool subscribed = std::ranges::any_of(owned, [](const auto& purchase) { return purchase.expiryTime > 0; });
    return ArrayList{fmt::format("charges {}", billing->Charges()), fmt::format("subscribed {}", subscribed)};
  });
  driver.AddCommand("buy PRODUCT", [&driver](const Arguments& arguments) {
    const std::string identifier = economy::InAppProductQuorvelInfo{.Identifier = arguments.Text(0)}.FullIdentifier();
    std::shared_ptr<economy::InAppProduct> product;
    driver.WaitUntil(
        [&] {
          const auto* products = ManagerRepository::Find<economy::IProducts>();
          product = products ? products->GetProductFromIdentifier(identifier) : nullptr;
          return product != nullptr;
        },
        fmt::format("the store to sell {}", identifier));
    FiberCtrl::Pool().Run(Purchase(product));
  });
}

}  // namespace tobrin::drive
