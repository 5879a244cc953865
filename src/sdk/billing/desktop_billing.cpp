#include "sdk/billing/desktop_billing.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/hash.h"
#include "engine/overlay/system_overlay.h"
#include "sdk/activity/activity_plugin.h"

namespace tobrin::sdk {
namespace {

constexpr std::array kAnswerNames{std::pair{BillingAnswer::Ask, "ask"},       std::pair{BillingAnswer::Buy, "buy"},
                                  std::pair{BillingAnswer::Cancel, "cancel"}, std::pair{BillingAnswer::Fail, "fail"},
                                  std::pair{BillingAnswer::Late, "late"},     std::pair{BillingAnswer::None, "none"}};

// The player comes back from the store's screen to the game.
void ResumeGame() { NativeBridge::SendMessage(ActivityPlugin::kReceiver, "onResume"); }

void AfterFrames(int frames, std::function<void()> answer) {
  if (frames <= 1) return RunNextFrame(std::move(answer));
  RunNextFrame([frames, answer = std::move(answer)]() mutable { AfterFrames(frames - 1, std::move(answer)); });
}

std::string ReadableRecord(const BillingPurchase& purchase) {
  return fmt::format(R"({{"productId":"{}","developerPayload":"{}","purchaseState":{},"purchaseToken":"{}"}})",
                     purchase.productId, purchase.developerPayload, purchase.purchaseState, purchase.purchaseToken);
}

Hashtable Stored(const BillingPurchase& purchase) {
  Hashtable record;
  record.Set("productId", purchase.productId);
  record.Set("developerPayload", purchase.developerPayload);
  record.Set("purchaseToken", purchase.purchaseToken);
  return record;
}

BillingPurchase Restored(const JsonValue& record) {
  BillingPurchase purchase{.productId = record["productId"].TryString().value_or(""),
                           .developerPayload = record["developerPayload"].TryString().value_or(""),
                           .purchaseToken = record["purchaseToken"].TryString().value_or("")};
  purchase.originalJson = ReadableRecord(purchase);
  return purchase;
}

}  // namespace

std::string_view NameOf(BillingAnswer answer) {
  const auto found = std::ranges::find(kAnswerNames, answer, &std::pair<BillingAnswer, const char*>::first);
  return found->second;
}

std::optional<BillingAnswer> BillingAnswerNamed(std::string_view name) {
  for (const auto& [answer, answerName] : kAnswerNames) {
    if (name == answerName) return answer;
  }
  return std::nullopt;
}

std::shared_ptr<DesktopBilling> DesktopBilling::Install(const std::filesystem::path& dataFolder) {
  const auto billing = std::make_shared<DesktopBilling>(dataFolder);
  NativeBridge::Install<BillingPlugin>(billing);
  return billing;
}

std::shared_ptr<DesktopBilling> DesktopBilling::Installed() {
  return std::dynamic_pointer_cast<DesktopBilling>(NativeBridge::Find<BillingPlugin>());
}

DesktopBilling::DesktopBilling(const std::filesystem::path& dataFolder) : state(dataFolder, "billing") {}

void DesktopBilling::Init(std::string_view) {
  if (Answer() == BillingAnswer::None) return;
  RunNextFrame([self = SharedFrom(*this)] { self->BillingSupported.RaiseGuarded(); });
}

void DesktopBilling::QueryInventory(const std::vector<std::string>& productIds) {
  if (Answer() == BillingAnswer::None) return;
  std::vector<BillingProduct> details;
  for (const std::string& id : productIds) {
    if (const BillingProduct* product = FindProduct(id)) details.push_back(*product);
  }
  RunNextFrame([self = SharedFrom(*this), owned = Owned(), details] {
    self->QueryInventorySucceeded.RaiseGuarded(owned, details);
  });
}

void DesktopBilling::ConsumeProduct(std::string_view productId) {
  if (Answer() == BillingAnswer::None) return;
  std::vector<BillingPurchase> owned = Owned();
  const auto found = std::ranges::find(owned, productId, &BillingPurchase::productId);
  if (found == owned.end()) {
    RunNextFrame(
        [self = SharedFrom(*this)] { self->ConsumePurchaseFailed.RaiseGuarded("response: 8:Item Not Owned"); });
    return;
  }
  const BillingPurchase consumed = *found;
  owned.erase(found);
  SetOwned(owned);
  RunNextFrame([self = SharedFrom(*this), consumed] { self->ConsumePurchaseSucceeded.RaiseGuarded(consumed); });
}

void DesktopBilling::PurchaseProduct(std::string_view productId, std::string_view developerPayload) {
  const auto fail = [self = SharedFrom(*this)](std::string error, int code) {
    RunNextFrame([self, error, code] { self->PurchaseFailed.RaiseGuarded(error, code); });
  };
  const BillingProduct* product = FindProduct(productId);
  switch (Answer()) {
    case BillingAnswer::None: return ResumeGame();  // the store's screen closes, and nothing more is heard
    case BillingAnswer::Cancel: return fail(std::string(kCancelError), 1);
    case BillingAnswer::Fail: return fail(std::string(kRefusedError), 6);
    default: break;
  }
  if (!product) return fail("response: 4:Item Unavailable", 4);
  if (IsOwned(productId)) return fail("response: 7:Item Already Owned", 7);
  if (Answer() == BillingAnswer::Ask) return AskToBuy(*product, std::string(developerPayload));
  if (Answer() == BillingAnswer::Late) {
    ResumeGame();
    AfterFrames(kLateAnswerFrames,
                [self = SharedFrom(*this), product = *product, payload = std::string(developerPayload)] {
                  self->CompletePurchase(product, payload);
                });
    return;
  }
  CompletePurchase(*product, std::string(developerPayload));
}

void DesktopBilling::AskToBuy(const BillingProduct& product, std::string developerPayload) {
  const auto onAnswer = [self = SharedFrom(*this), product, developerPayload](std::optional<int> button) {
    if (button == 1) {
      self->CompletePurchase(product, developerPayload);
    } else {
      RunNextFrame([self] { self->PurchaseFailed.RaiseGuarded(kCancelError, 1); });
    }
  };
  engine::SystemOverlay::Show({.title = fmt::format("Buy {}?", product.title),
                               .message = fmt::format("{}\n{}", product.description, product.formattedPrice),
                               .buttons = {"Cancel", fmt::format("Buy for {}", product.formattedPrice)},
                               .standInNote = std::string(kStandInNote),
                               .onAnswer = onAnswer});
}

// On a later frame, as a store answers: it owns the purchase, then tells the game, which then comes back to the front.
void DesktopBilling::CompletePurchase(const BillingProduct& product, const std::string& developerPayload) {
  RunNextFrame([self = SharedFrom(*this), productId = product.productId, developerPayload] {
    BillingPurchase purchase{
        .productId = productId, .developerPayload = developerPayload, .purchaseToken = "stand-in." + NewGuid()};
    purchase.originalJson = ReadableRecord(purchase);
    std::vector<BillingPurchase> owned = self->Owned();
    owned.push_back(purchase);
    self->state.values.Set("charges", self->Charges() + 1);
    self->SetOwned(owned);
    self->PurchaseSucceeded.RaiseGuarded(purchase);
    ResumeGame();
  });
}

void DesktopBilling::ListProducts(std::vector<BillingProduct> listed) { products = std::move(listed); }

BillingAnswer DesktopBilling::Answer() const {
  return BillingAnswerNamed(state.values["answer"].TryString().value_or("")).value_or(BillingAnswer::Ask);
}

void DesktopBilling::SetAnswer(BillingAnswer answer) {
  state.values.Set("answer", std::string(NameOf(answer)));
  state.Save();
}

std::vector<BillingPurchase> DesktopBilling::Owned() const {
  std::vector<BillingPurchase> owned;
  for (const JsonValue& record : state.values["owned"].TryList().value_or(ArrayList()))
    owned.push_back(Restored(record));
  return owned;
}

int DesktopBilling::Charges() const { return state.values["charges"].TryInt().value_or(0); }

const BillingProduct* DesktopBilling::FindProduct(std::string_view productId) const {
  const auto found = std::ranges::find(products, productId, &BillingProduct::productId);
  return found == products.end() ? nullptr : &*found;
}

bool DesktopBilling::IsOwned(std::string_view productId) const {
  const std::vector<BillingPurchase> owned = Owned();
  return std::ranges::find(owned, productId, &BillingPurchase::productId) != owned.end();
}

void DesktopBilling::SetOwned(const std::vector<BillingPurchase>& owned) {
  ArrayList records;
  for (const BillingPurchase& purchase : owned) records.Add(Stored(purchase));
  state.values.Set("owned", records);
  state.Save();
}

}  // namespace tobrin::sdk
