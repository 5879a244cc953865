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
  driver.AddCommand("store ask|buy|cancel|fail|late|none", [](const Arguments& arguments) {
    const auto answer = sdk::BillingAnswerNamed(arguments.Text(0));
    if (!answer) throw CommandError("The store answers ask, buy, cancel, fail, late or none.");
    const auto billing = sdk::DesktopBilling::Installed();
    if (!billing) throw CommandError("There is no stand-in store.");
    billing->SetAnswer(*answer);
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
