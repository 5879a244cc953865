#include "sdk/billing/desktop_billing.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/date_time.h"
#include "base/hash.h"
#include "base/text.h"
#include "engine/overlay/system_overlay.h"
#include "engine/system/system_language.h"
#include "sdk/activity/activity_plugin.h"
#include "sdk/billing/store_price.h"

namespace tobrin::sdk {
namespace {

using engine::SystemText;

// The texts are what the state keeps under "answer"; Answer reads a text that is not here as Ask.
constexpr std::array kAnswerNames{std::pair{BillingAnswer::Ask, "ask"},       std::pair{BillingAnswer::Buy, "buy"},
                                  std::pair{BillingAnswer::Cancel, "cancel"}, std::pair{BillingAnswer::Fail, "fail"},
                                  std::pair{BillingAnswer::Late, "late"},     std::pair{BillingAnswer::None, "none"}};

// The player comes back from the store's screen to the game.
void ResumeGame() { NativeBridge::SendMessage(ActivityPlugin::kReceiver, "onResume"); }

// With 3 frames it waits one and calls itself with 2, then with 1, which runs the answer on the
// third frame. Zero or less still waits one frame. The lambda is mutable so that the answer can be
// moved on at each step.
void AfterFrames(int frames, std::function<void()> answer) {
  if (frames <= 1) return RunNextFrame(std::move(answer));
  RunNextFrame([frames, answer = std::move(answer)]() mutable { AfterFrames(frames - 1, std::move(answer)); });
}

std::string ReadableRecord(const BillingPurchase& purchase) {
  // An order id marks a subscription; a one-off purchase gets the shorter record. The doubled
  // braces come out of fmt as single ones.
  if (purchase.orderId.empty()) {
    return fmt::format(R"({{"productId":"{}","developerPayload":"{}","purchaseState":{},"purchaseToken":"{}"}})",
                       purchase.productId, purchase.developerPayload, purchase.purchaseState, purchase.purchaseToken);
  }
  return fmt::format(
      R"({{"orderId":"{}","productId":"{}","purchaseTime":{},"developerPayload":"{}","purchaseState":{},)"
      R"("purchaseToken":"{}","autoRenewing":{}}})",
      purchase.orderId, purchase.productId, purchase.purchaseTime, purchase.developerPayload, purchase.purchaseState,
      purchase.purchaseToken, purchase.autoRenewing);
}

// The purchase state and the readable record are not stored: Restored leaves the first at
// Purchased and rebuilds the second. A field added to BillingPurchase must be added in both
// functions to survive a restart.
Hashtable Stored(const BillingPurchase& purchase) {
  Hashtable record;
  record.Set("productId", purchase.productId);
  record.Set("developerPayload", purchase.developerPayload);
  record.Set("purchaseToken", purchase.purchaseToken);
  if (!purchase.orderId.empty()) {
    record.Set("orderId", purchase.orderId);
    record.Set("purchaseTime", purchase.purchaseTime);
    record.Set("expiryTime", purchase.expiryTime);
    record.Set("autoRenewing", purchase.autoRenewing);
  }
  return record;
}

BillingPurchase Restored(const JsonValue& record) {
  BillingPurchase purchase{.productId = record["productId"].TryString().value_or(""),
                           .developerPayload = record["developerPayload"].TryString().value_or(""),
                           .purchaseToken = record["purchaseToken"].TryString().value_or(""),
                           .orderId = record["orderId"].TryString().value_or(""),
                           .purchaseTime = record["purchaseTime"].TryLong().value_or(0),
                           .expiryTime = record["expiryTime"].TryLong().value_or(0),
                           .autoRenewing = record["autoRenewing"].TryBool().value_or(false)};
  // Built last, because it is put together from the fields above.
  purchase.originalJson = ReadableRecord(purchase);
  return purchase;
}

// Told by the purchase itself and not by the product's type, so it also works for a product that
// is no longer listed. Restored gives a one-off purchase an expiry of 0.
bool IsSubscription(const BillingPurchase& purchase) { return purchase.expiryTime > 0; }

// Precise to a whole second only.
int64_t NowMilliseconds() { return DateTime::UtcNow().ToUnixSeconds() * 1000; }

// The widening comes before the multiplication: a day has 86,400,000 milliseconds, so 25 days
// would already overflow a 32-bit int.
constexpr int64_t kPeriodMilliseconds = int64_t{DesktopBilling::kPeriodDays} * 86'400'000;

// "<order>.0" for the first period, then ".1", ".2" and so on.
std::string NextPeriodsOrderId(const std::string& orderId) {
  const size_t dot = orderId.rfind('.');
  if (dot == std::string::npos) return orderId + ".1";
  const int period = TryParseInt(std::string_view(orderId).substr(dot + 1)).value_or(0);
  return fmt::format("{}.{}", orderId.substr(0, dot), period + 1);
}

}  // namespace

std::string_view NameOf(BillingAnswer answer) {
  // The result is used unchecked, so each BillingAnswer needs a row in kAnswerNames.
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
  // Staying silent here plays a store that does not answer, not one that is unsupported.
  if (Answer() == BillingAnswer::None) return;
  RunNextFrame([self = SharedFrom(*this)] { self->BillingSupported.RaiseGuarded(); });
}

void DesktopBilling::QueryInventory(const std::vector<std::string>& productIds) {
  if (Answer() == BillingAnswer::None) return;
  // Settling comes before Owned is read below, so that a lapsed subscription is not reported and a
  // renewed one shows its current period.
  Settle();
  std::vector<BillingProduct> details;
  for (const std::string& id : productIds) {
    // Ids that the store does not list are left out without an error.
    if (const BillingProduct* product = FindProduct(id)) details.push_back(*product);
  }
  // Both lists are captured now, so a purchase completed before the next frame shows up only in a
  // later query.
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
  // Copied before the erase, which invalidates the iterator. Once the purchase is gone from the
  // owned ones, the product can be bought again.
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
  // These answers come before the product is checked, so under Cancel even an unknown product
  // reports a cancel.
  switch (Answer()) {
    case BillingAnswer::None: return ResumeGame();  // the store's screen closes, and nothing more is heard
    case BillingAnswer::Cancel: return fail(std::string(kCancelError), 1);
    case BillingAnswer::Fail: return fail(std::string(kRefusedError), 6);
    default: break;
  }
  if (!product) return fail("response: 4:Item Unavailable", 4);
  // A subscription that ran out must leave the owned ones first, or buying it again would be
  // refused as already owned.
  Settle();
  if (IsOwned(productId)) return fail("response: 7:Item Already Owned", 7);
  if (Answer() == BillingAnswer::Ask) return AskToBuy(*product, std::string(developerPayload));
  if (Answer() == BillingAnswer::Late) {
    // The game is back in front well before the purchase arrives, and CompletePurchase adds one
    // more frame to the wait. The product is copied into the lambda because ListProducts may
    // replace the list meanwhile.
    ResumeGame();
    AfterFrames(kLateAnswerFrames,
                [self = SharedFrom(*this), product = *product, payload = std::string(developerPayload)] {
                  self->CompletePurchase(product, payload);
                });
    return;
  }
  // Only Buy is left at this point.
  CompletePurchase(*product, std::string(developerPayload));
}

void DesktopBilling::AskToBuy(const BillingProduct& product, std::string developerPayload) {
  // The product is held by value, as the list it came from may be replaced while the sheet is
  // open.
  const auto onAnswer = [self = SharedFrom(*this), product, developerPayload](std::optional<int> button) {
    // An empty optional is not equal to 1, so closing the sheet counts as a cancel, like button 0.
    if (button == 1) {
      self->CompletePurchase(product, developerPayload);
    } else {
      RunNextFrame([self] { self->PurchaseFailed.RaiseGuarded(kCancelError, 1); });
    }
  };
  const bool subscription = product.type == "subs";
  // The store's console holds each product's title and description in every language that the game speaks.
  const std::string title = SystemText(product.title), price = product.formattedPrice;
  engine::SystemOverlay::Show(
      {.title = subscription ? Format(SystemText("Subscribe to {0}?"), title) : Format(SystemText("Buy {0}?"), title),
       .message = SystemText(product.description) + "\n" +
                  (subscription ? Format(SystemText("{0} every {1} days"), price, kPeriodDays) : price),
       .buttons = {SystemText("Cancel"), subscription ? Format(SystemText("Subscribe for {0}"), price)
                                                      : Format(SystemText("Buy for {0}"), price)},
       .standInNote = SystemText(subscription ? kSubscriptionNote : kStandInNote),
       .onAnswer = onAnswer});
}

// On a later frame, as a store answers: it owns the purchase, then tells the game, which then comes back to the front.
void DesktopBilling::CompletePurchase(const BillingProduct& product, const std::string& developerPayload) {
  RunNextFrame([self = SharedFrom(*this), productId = product.productId, subscription = product.type == "subs",
                developerPayload] {
    BillingPurchase purchase{
        .productId = productId, .developerPayload = developerPayload, .purchaseToken = "stand-in." + NewGuid()};
    if (subscription) {
      purchase.orderId = "stand-in-order." + NewGuid() + ".0";
      purchase.purchaseTime = NowMilliseconds();
      purchase.expiryTime = purchase.purchaseTime + kPeriodMilliseconds;
      // Takes the renewal switch as it stands when the purchase completes.
      purchase.autoRenewing = self->Renews();
    }
    purchase.originalJson = ReadableRecord(purchase);
    std::vector<BillingPurchase> owned = self->Owned();
    owned.push_back(purchase);
    // Set before SetOwned, whose save then writes the charge and the purchase together.
    self->state.values.Set("charges", self->Charges() + 1);
    // Recorded before the event, so a handler that consumes the product or queries the inventory
    // at once finds it.
    self->SetOwned(owned);
    self->PurchaseSucceeded.RaiseGuarded(purchase);
    ResumeGame();
  });
}

void DesktopBilling::ListProducts(std::vector<BillingProduct> listed) {
  // A store writes its prices as the device's language does.
  const engine::SystemLanguage language = engine::CurrentSystemLanguage();
  for (BillingProduct& product : listed) {
    // A product without a price keeps the formatted price that it came with.
    if (!product.price.empty()) product.formattedPrice = StorePrice(product.price, product.priceCurrencyCode, language);
  }
  // Replaces the whole list, which ends the life of pointers that FindProduct gave out before.
  products = std::move(listed);
}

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

// Counts renewals as well as purchases.
int DesktopBilling::Charges() const { return state.values["charges"].TryInt().value_or(0); }

bool DesktopBilling::Renews() const { return state.values["renew"].TryBool().value_or(true); }

void DesktopBilling::SetRenewal(bool renew) {
  // Kept for later subscriptions; the loop below applies it to those already owned. SetOwned saves
  // both.
  state.values.Set("renew", renew);
  std::vector<BillingPurchase> owned = Owned();
  for (BillingPurchase& purchase : owned) {
    if (IsSubscription(purchase)) purchase.autoRenewing = renew;
  }
  SetOwned(owned);
}

void DesktopBilling::EndSubscription(std::string_view productId) {
  std::vector<BillingPurchase> owned = Owned();
  // Ends it at once, whatever time is left in its period. A one-off purchase with the same product
  // id stays.
  std::erase_if(owned, [&](const BillingPurchase& purchase) {
    return IsSubscription(purchase) && purchase.productId == productId;
  });
  SetOwned(owned);
}

void DesktopBilling::Settle() {
  const int64_t now = NowMilliseconds();
  std::vector<BillingPurchase> owned = Owned();
  bool changed = false;
  for (auto purchase = owned.begin(); purchase != owned.end();) {
    bool lapsed = false;
    // A player away for longer than a period is charged for each one that began meanwhile, as a store would.
    while (IsSubscription(*purchase) && purchase->expiryTime <= now) {
      changed = true;
      // The Fail answer also plays a renewal charge that is refused, which ends the subscription.
      if (!purchase->autoRenewing || Answer() == BillingAnswer::Fail) {
        lapsed = true;
        break;
      }
      purchase->orderId = NextPeriodsOrderId(purchase->orderId);
      // The new period starts where the old one ended, not now, so periods join without a gap.
      // This has to be read before the expiry moves on.
      purchase->purchaseTime = purchase->expiryTime;
      purchase->expiryTime += kPeriodMilliseconds;
      // Rebuilt after the order id and start have changed, since the record repeats them.
      purchase->originalJson = ReadableRecord(*purchase);
      state.values.Set("charges", Charges() + 1);
    }
    // After an erase the returned iterator already stands at the next purchase, so it must not be
    // advanced again.
    purchase = lapsed ? owned.erase(purchase) : std::next(purchase);
  }
  // This save also writes the charges counted in the loop.
  if (changed) SetOwned(owned);
}

const BillingProduct* DesktopBilling::FindProduct(std::string_view productId) const {
  const auto found = std::ranges::find(products, productId, &BillingProduct::productId);
  // The pointer leads into the product list, so a caller that answers later must copy the product.
  return found == products.end() ? nullptr : &*found;
}

// Looks at the id only and not at the expiry, which is why PurchaseProduct settles first.
bool DesktopBilling::IsOwned(std::string_view productId) const {
  const std::vector<BillingPurchase> owned = Owned();
  return std::ranges::find(owned, productId, &BillingPurchase::productId) != owned.end();
}

void DesktopBilling::SetOwned(const std::vector<BillingPurchase>& owned) {
  ArrayList records;
  for (const BillingPurchase& purchase : owned) records.Add(Stored(purchase));
  // The whole list is replaced, so callers pass all the purchases that are to remain, not just the
  // changed ones.
  state.values.Set("owned", records);
  state.Save();
}

}  // namespace tobrin::sdk
