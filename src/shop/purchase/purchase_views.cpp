/*
 * Runs the screens that sell a shop item for coins: the continue offers and the screen for
 * boosters or a gate unlock. ViewLoad finds the item and fills the labels, a click starts a fiber,
 * and the fiber hands the item to the shop helper, whose callback stores the result and closes the
 * view. While a purchase runs, blockInput turns away further clicks and Dismiss. The coin overlay
 * is obtained before a view appears and released once it has gone, and the fiber is terminated
 * when the view starts to disappear.
 */
#include "shop/purchase/purchase_views.h"

#include "base/text.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/user_care_manager.h"
#include "economy/shop/shop_manager.h"
#include "shop/coins/coins_animation_helper.h"
#include "shop/overlay/currency_overlay.h"
#include "shop/overlay/purchase_acknowledgement_view.h"
#include "shop/shop/shop_view.h"
#include "ui/controls/animated_button.h"
#include "ui/elements/ui_element.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"
#include "views/animation/small_animations.h"
#include "views/localization/l.h"
#include "views/manager/landscape_placement.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop::Purchase {
namespace {

// The shop is searched with these exact strings, so they have to match its item identifiers.
constexpr std::string_view kContinue = "ShopItemContinue";
constexpr std::string_view kContinueSpecial = "ShopItemContinueSpecial";
constexpr std::string_view kResetBombs = "ShopItemContinueResetBombs";
constexpr std::string_view kResetBombsSpecial = "ShopItemContinueResetBombsSpecial";

// Passes over a label that is not there, so fields marked MayBeEmpty need no test at the call.
void SetText(const Ref<ui::UILabel>& label, std::string_view text) {
  if (label) label->SetText(text);
}

// Gives null when there is no view manager; the views then run without a coin bar.
Ref<views::UIView> ObtainCurrencyOverlay(views::UIView& view) {
  if (!views::UIViewManager::HasInstance()) return nullptr;
  return view.ObtainOverlay<CurrencyOverlay>();
}

}  // namespace

// Fields without MayBeEmpty have to be filled: Initialize uses normalPivot and bombsPivot without
// testing them, while it tests description first.
void PurchaseContinueView::Describe(TypeBuilder<PurchaseContinueView>& type) {
  using T = PurchaseContinueView;
  type.Base<views::UIView>()
      .Field("title", &T::title)
      .Field("description", &T::description, MayBeEmpty())
      .Field("buyButtonPrice", &T::buyButtonPrice)
      .Field("buyButtonDescription", &T::buyButtonDescription, MayBeEmpty())
      .Field("normalPivot", &T::normalPivot)
      .Field("bombsPivot", &T::bombsPivot)
      .Field("coinSpawnPos", &T::coinSpawnPos)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("iconPivot", &T::iconPivot, MayBeEmpty())
      .Handler("PurchaseClicked", &T::PurchaseClicked)
      .Handler("Dismiss", &T::Dismiss);
}

// Turns ShopItemContinueSpecial into ShopItemContinue and ShopItemContinueResetBombsSpecial into
// ShopItemContinueResetBombs. Any other identifier comes back unchanged, so a normal one may be
// passed too.
std::string PurchaseContinueView::NormalItemFor(std::string_view identifier) {
  if (identifier == kContinueSpecial) return std::string(kContinue);
  if (identifier == kResetBombsSpecial) return std::string(kResetBombs);
  return std::string(identifier);
}

// True for the normal and the special form, so callers need not normalize the identifier first.
bool PurchaseContinueView::IsResetBombs(std::string_view identifier) {
  return identifier == kResetBombs || identifier == kResetBombsSpecial;
}

void PurchaseContinueView::ViewLoad(const views::ViewParameters& parameters) {
  // A normal purchase that succeeds leaves input blocked, so a view that is loaded again has to
  // clear it here.
  blockInput = false;
  // The first button sells the normal item even when the view was opened with a special
  // identifier. PurchaseSpecialContinueView reads the same parameter again for its second item.
  Initialize(NormalItemFor(parameters.Text(0)));
  views::PlaceForScreen(Owner());
}

void PurchaseContinueView::ScreenSizeChanged() {
  views::PlaceForScreen(Owner());
  PlaceCoinBar();
}

// Throws KeyError for an identifier the shop does not know, before any label changes. The type is
// stored first because GetTitle chooses its text by it.
void PurchaseContinueView::Initialize(std::string identifier) {
  shopItemType = std::move(identifier);
  const auto& shop = ManagerRepository::Get<economy::IShopManager>();
  shopItem = shop.GetShopItem(shopItemType);
  if (!shopItem) throw KeyError("No shop item " + shopItemType);
  SetText(title, GetTitle());
  if (description) description->SetText(L::Get(shop.GetMetaDataForShopItem(*shopItem)->Description()));
  SetText(buyButtonDescription, L::Get("Keep playing"));
  const bool isContinue = shopItemType == kContinue || shopItemType == kContinueSpecial;
  // Exactly one of the two pivots is active for a continue or a bomb reset. For any other item
  // both stay as they were.
  if (isContinue || IsResetBombs(shopItemType)) {
    normalPivot->SetActive(isContinue);
    bombsPivot->SetActive(!isContinue);
  }
  // Closing without a purchase has to report 0, also after an earlier load that ended in one.
  purchaseResult = 0;
  SetText(buyButtonPrice, std::to_string(shopItem->CurrencyPrice));
}

// Depends on shopItemType alone, so it gives the fallback text until Initialize has set that.
std::string PurchaseContinueView::GetTitle() const {
  if (shopItemType == kContinue || shopItemType == kContinueSpecial) return L::Get("Out of Moves!");
  if (IsResetBombs(shopItemType)) return L::Get("Bombs are about to explode!");
  return L::Get("Keep playing");
}

void PurchaseContinueView::ViewWillAppear() {
  currencyOverlay = ObtainCurrencyOverlay(*this);
  PlaceCoinBar();
}

// The offer is about the level's score bar, which the coin bar would hide.
void PurchaseContinueView::PlaceCoinBar() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->StandClearOfScoreBar();
}

void PurchaseContinueView::ViewDidDisappear() {
  // The bar is reset while the overlay is still held; after the release below, the view has no
  // reference left to do it with.
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->MoveBar({});
  // The overlay is given back only while the view manager still exists, which may not be so during
  // shutdown.
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<CurrencyOverlay>();
  currencyOverlay = nullptr;
}

// Ignored while a purchase runs, while the view closes and before an item is loaded. Buy takes its
// item by value, since the fiber goes on after this call returns.
void PurchaseContinueView::PurchaseClicked() {
  if (blockInput || IsClosing() || !shopItem) return;
  animFiber.Start(Buy(*shopItem, false));
}

// Serves both buy buttons. The view ends with 1 for the normal item and 2 for the special one; a
// failed purchase sets 0 and leaves the view open for another try.
Routine PurchaseContinueView::Buy(economy::ShopItem item, bool special) {
  blockInput = true;
  CoinsAnimationHelper::PauseCoinsUpdate(true);
  // Covers the ways out that never reach the last line, such as ViewWillDisappear terminating the
  // fiber in the middle of a purchase. Without it the coin updates would stay paused for the rest
  // of the game.
  co_yield Fiber::OnExit{[] { CoinsAnimationHelper::PauseCoinsUpdate(false); }};
  auto& helper = ManagerRepository::Get<economy::ShopManagerHelper>();
  // Read before the call below, which moves the item away while the price is still needed, both as
  // an argument and in the paid callback.
  const int price = item.CurrencyPrice;
  // Holds a Ref and tests it, because the view may be gone by the time the helper reports back.
  const auto done = [self = Ref(this), special](bool success) {
    if (!self) return;
    // Set before DismissView, which closes with this value.
    self->purchaseResult = success ? (special ? 2 : 1) : 0;
    // After a failure the player may buy again or leave. After a normal success input stays
    // blocked while the view closes.
    if (special || !success) self->blockInput = false;
    if (!success) return;
    SetText(self->description, L::Get("Your purchase was successful"));
    self->DismissView(special ? "buySpecial" : "buyNormal");
  };
  // The coins go in the level: a game that dies before the level ends gives them back at its next start.
  const auto paid = [price] {
    if (auto* care = ManagerRepository::Find<economy::UserCareManager>()) care->SaveUsedCoins(price);
  };
  co_yield helper.TryPurchase(price, std::move(item), coinSpawnPos, done, paid);
  CoinsAnimationHelper::PauseCoinsUpdate(false);
}

// Does nothing during a purchase, so the view cannot be closed while the helper still works on it.
void PurchaseContinueView::Dismiss() {
  if (!blockInput) DismissView("close");
}

void PurchaseContinueView::DismissView(std::string) {
  // Keeps a view that is already closing from being closed a second time with another result.
  if (!IsClosing()) Close(purchaseResult);
}

// The base brings its own fields and both its handlers along, so only the additions are listed.
void PurchaseSpecialContinueView::Describe(TypeBuilder<PurchaseSpecialContinueView>& type) {
  using T = PurchaseSpecialContinueView;
  type.Base<PurchaseContinueView>()
      .Field("buyButtonSpecialDescriptionMoves", &T::buyButtonSpecialDescriptionMoves)
      .Field("buyButtonSpecialDescriptionBonusItem", &T::buyButtonSpecialDescriptionBonusItem)
      .Field("buyButtonSpecialDescriptionResetBombs", &T::buyButtonSpecialDescriptionResetBombs)
      .Field("buyButtonSpecialPrice", &T::buyButtonSpecialPrice, MayBeEmpty())
      .Field("iconPivotSpecial", &T::iconPivotSpecial, MayBeEmpty())
      .Handler("PurchaseClickedSpecial", &T::PurchaseClickedSpecial);
}

void PurchaseSpecialContinueView::ViewLoad(const views::ViewParameters& parameters) {
  // Has to come first: it resets the state and writes the general title, which the lines below
  // replace for the special offers.
  PurchaseContinueView::ViewLoad(parameters);
  const std::string identifier = parameters.Text(0);
  // Looked up by the identifier as given, without NormalItemFor. Opened with
  // ShopItemContinueSpecial, the view holds ShopItemContinue in shopItem and the special item
  // here, each with its own price.
  shopItemSpecial = ManagerRepository::Get<economy::IShopManager>().GetShopItem(identifier);
  if (!shopItemSpecial) throw KeyError("No shop item " + identifier);
  if (identifier == kContinueSpecial) SetText(title, L::Get("Out of moves"));
  if (identifier == kResetBombsSpecial) SetText(title, L::Get("Bombs exploded"));
  SetText(buyButtonSpecialDescriptionMoves, L::Get("+ 5 moves"));
  SetText(buyButtonSpecialDescriptionBonusItem, "+ " + L::Get("Cream Chaos"));
  SetText(buyButtonSpecialDescriptionResetBombs,
          identifier == kResetBombsSpecial ? "+ " + L::Get("Reset Bombs") : std::string());
  // The special price goes on the special button where the template has one of its own.
  SetText(buyButtonSpecialPrice ? buyButtonSpecialPrice : buyButtonPrice,
          std::to_string(shopItemSpecial->CurrencyPrice));
}

// Shares animFiber and blockInput with the normal button, so only one of the two purchases can run
// at a time.
void PurchaseSpecialContinueView::PurchaseClickedSpecial() {
  if (blockInput || IsClosing() || !shopItemSpecial) return;
  animFiber.Start(Buy(*shopItemSpecial, true));
}

// Nothing here is marked MayBeEmpty, since ViewLoad uses the labels, the button and the pivot
// without testing them.
void PurchaseProgressView::Describe(TypeBuilder<PurchaseProgressView>& type) {
  using T = PurchaseProgressView;
  type.Base<views::UIView>()
      .Field("title", &T::title)
      .Field("description", &T::description)
      .Field("getXCharges", &T::getXCharges)
      .Field("buyButton", &T::buyButton)
      .Field("objPivot", &T::objPivot)
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Field("coinSpawnPos", &T::coinSpawnPos)
      .Handler("PurchaseClicked", &T::PurchaseClicked)
      .Handler("Dismiss", &T::Dismiss);
}

// Null for a name the database does not have, in which case the view shows no icon.
std::shared_ptr<Template> PurchaseProgressView::GetIconicPrefab(std::string_view name) {
  const economy::IconicPrefabDatabase::IconicPrefab* entry =
      economy::IconicPrefabDatabase::Instance().GetIconicPrefab(name);
  return entry ? entry->Prefab : nullptr;
}

// The first parameter is the item itself or its identifier, and an unknown identifier throws
// KeyError. The second is optional and is handed to the shop helper with the purchase.
void PurchaseProgressView::ViewLoad(const views::ViewParameters& parameters) {
  blockInput = false;
  const auto& shop = ManagerRepository::Get<economy::IShopManager>();
  if (const auto item = parameters[0].TryAs<economy::ShopItem>()) {
    shopItem = *item;
  } else {
    // Or the item's identifier.
    const std::string identifier = parameters.Text(0);
    const auto found = shop.GetShopItem(identifier);
    if (!found) throw KeyError("No shop item " + identifier);
    shopItem = *found;
  }
  // Assigned on every load, so an action from an earlier one cannot run for this item.
  onPaid = parameters.Has(1) ? parameters.Get<std::function<void()>>(1) : nullptr;
  const auto metaData = shop.GetMetaDataForShopItem(shopItem);
  title->SetText(L::Get(metaData->Title()));
  description->SetText(L::Get(metaData->Description()));
  // The icon of an earlier load goes first, as the new item may have none to take its place.
  if (iconPivot) iconPivot->Destroy();
  iconPivot = nullptr;
  if (const std::shared_ptr<Template> icon = GetIconicPrefab(shopItem.Type)) {
    iconPivot = icon->Instantiate(objPivot);
    // The icon and everything below it take the view's layer in place of the one set in the
    // prefab.
    iconPivot->SetLayerRecursively(Owner().Layer());
    iconPivot->SetLocalPosition({0, 0, 0});
  }
  purchaseResult = 0;
  // Only the first reward is counted. An amount of 5 fills in 5 charges and shows the label; an
  // amount of 1, or an item without rewards, hides it.
  const int charges = shopItem.Rewards.empty() ? 1 : shopItem.Rewards.front().Amount;
  getXCharges->SetText(Format(L::Get("Get {0} charges"), charges));
  getXCharges->Owner().SetActive(charges > 1);
  buyButton->SetTitle(std::to_string(shopItem.CurrencyPrice));
}

void PurchaseProgressView::ViewWillAppear() { currencyOverlay = ObtainCurrencyOverlay(*this); }

void PurchaseProgressView::ViewGotFocus() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) {
    // The shop runs in the shared pool and not in purchaseFiber, which is terminated when this
    // view disappears.
    overlay->OnCoinButtonClicked = [] { FiberCtrl::Pool().Run(Shop::ShopScreens::ShowShop(0)); };
  }
}

// Takes back the handler set in ViewGotFocus, so the coin button opens the shop on this view's
// behalf only while it has the focus.
void PurchaseProgressView::ViewLostFocus() {
  if (const Ref<CurrencyOverlay> overlay = currencyOverlay.As<CurrencyOverlay>()) overlay->OnCoinButtonClicked = {};
}

// Unlike the continue view it has no bar position to reset, since it never moves the bar.
void PurchaseProgressView::ViewDidDisappear() {
  if (currencyOverlay && views::UIViewManager::HasInstance()) ReleaseOverlay<CurrencyOverlay>();
  currencyOverlay = nullptr;
}

void PurchaseProgressView::PurchaseClicked() {
  if (blockInput || IsClosing()) return;
  purchaseFiber.Start(PurchaseCurrency());
}

// Blocks input until the helper reports. A failure unblocks it and leaves the view open, while a
// success closes the view with 1.
Routine PurchaseProgressView::PurchaseCurrency() {
  blockInput = true;
  auto& helper = ManagerRepository::Get<economy::ShopManagerHelper>();
  co_yield helper.TryPurchase(
      shopItem.CurrencyPrice, shopItem, Ref(&buyButton->Owner()),
      [self = Ref(this)](bool success) {
        if (!self) return;
        // Stored even if the view is closing already, when Close is not called again.
        self->purchaseResult = success ? 1 : 0;
        if (!success) {
          self->blockInput = false;
          return;
        }
        self->description->SetText(L::Get("Your purchase was successful"));
        self->getXCharges->Owner().SetActive(false);
        if (!self->IsClosing()) self->Close(1);
      },
      onPaid);
}

void PurchaseProgressView::Dismiss() {
  if (!blockInput && !IsClosing()) Close(purchaseResult);
}

void RegisterPurchaseTypes(TypeRegistry& types) {
  // PurchaseAcknowledgementView comes from the overlay folder but is registered here with the
  // purchase views.
  types.Add<PurchaseContinueView, PurchaseSpecialContinueView, PurchaseProgressView, PurchaseAcknowledgementView>();
}

}  // namespace tobrin::shop::Purchase
