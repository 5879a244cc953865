#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/system/system_language.h"
#include "sdk/billing/billing_plugin.h"
#include "sdk/native/stand_in_state.h"

namespace tobrin::sdk {

// How the stand-in store answers the next purchases, until told otherwise. It keeps the switch across runs.
enum class BillingAnswer {
  Ask,     // a sheet asks the player, who may buy or cancel
  Buy,     // bought without asking
  Cancel,  // the player cancels
  Fail,    // the store refuses
  Late,    // bought, but the answer comes a while after the game has been resumed
  None,    // the store answers nothing at all: no query, purchase or consumption
};

std::string_view NameOf(BillingAnswer answer);
std::optional<BillingAnswer> BillingAnswerNamed(std::string_view name);

// The app store's billing, played by the desktop. It sells the products that it has been given to list, shows its
// purchase sheet on the system overlay (plainly a stand-in: no money moves), and keeps the purchases that are owned and
// not yet consumed in stand-ins/billing.json, so that they survive a crash as they would at a store.
//
// A subscription is sold for periods of 30 days on the game's clock. Before each query and purchase the store settles
// them: a period that has ended renews, with a new order id and one more charge, unless renewal is switched off or the
// store is told to fail; otherwise the subscription lapses and is owned no more.
class DesktopBilling final : public BillingPlugin {
 public:
  static constexpr int kLateAnswerFrames = 90;
  static constexpr int kPeriodDays = 30;
  static constexpr std::string_view kStandInNote =
      engine::SystemTextSource("The app store is not asked, and no money moves.");
  static constexpr std::string_view kSubscriptionNote =
      engine::SystemTextSource("Renews every 30 days until cancelled. No money moves.");
  static constexpr std::string_view kCancelError = "response: 1:User Canceled";
  static constexpr std::string_view kRefusedError = "response: 6:Error (stand-in store told to fail)";

  static std::shared_ptr<DesktopBilling> Install(const std::filesystem::path& dataFolder);
  // The installed one, or null.
  static std::shared_ptr<DesktopBilling> Installed();
  explicit DesktopBilling(const std::filesystem::path& dataFolder);

  void Init(std::string_view publicKey) override;
  void QueryInventory(const std::vector<std::string>& productIds) override;
  void ConsumeProduct(std::string_view productId) override;
  void PurchaseProduct(std::string_view productId, std::string_view developerPayload) override;

  // What the store sells, as its developer console would list it.
  void ListProducts(std::vector<BillingProduct> products);
  BillingAnswer Answer() const;
  void SetAnswer(BillingAnswer answer);
  std::vector<BillingPurchase> Owned() const;
  // How many purchases the player has made here, renewals included, as a bank statement would list them.
  int Charges() const;
  // Whether subscriptions renew at the end of a period; on until switched off. It also switches the owned ones.
  bool Renews() const;
  void SetRenewal(bool renew);
  // Cancels a subscription with immediate effect, as the store's support would: it is owned no more.
  void EndSubscription(std::string_view productId);

 private:
  const BillingProduct* FindProduct(std::string_view productId) const;
  bool IsOwned(std::string_view productId) const;
  void AskToBuy(const BillingProduct& product, std::string developerPayload);
  void CompletePurchase(const BillingProduct& product, const std::string& developerPayload);
  void SetOwned(const std::vector<BillingPurchase>& owned);
  // Renews or lapses every subscription whose period has ended.
  void Settle();

  std::vector<BillingProduct> products;
  StandInState state;
};

}  // namespace tobrin::sdk
