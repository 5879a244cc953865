/*
 * Shows one icon with one number, normally the coin balance, and plays the coin and reward flights
 * to and from it. Flights that carry coins expect the balance to have changed already, so the
 * count shown is worked out from the new balance and the part still in the air. Item flights and
 * the button pulse share animFiber, which WaitForAnimationToComplete watches. A pulse ends by
 * setting backToCoinsIn, and OnUpdate counts that down and puts the coins back. The last functions
 * let other code pause the coin refresh through whichever overlay the view manager finds.
 */
#include "shop/overlay/currency_overlay.h"

#include <algorithm>
#include <cmath>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "economy/inventory/inventory_item.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "shop/coins/coins_animation_helper.h"
#include "shop/overlay/purchase_acknowledgement_view.h"
#include "ui/controls/ui_button.h"
#include "ui/input/ui_camera.h"
#include "ui/sprites/ui_sprite.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::shop {
namespace {

constexpr std::string_view kCoinSprite = "coin_counter";
// The level's score bar is 66 high at the top, where the coin bar sits in portrait; a little more keeps the two
// apart. In landscape the score bar stands at the top left, its points under the coin bar's own place.
constexpr float kBelowScoreBar = 80;
constexpr float kBesideScoreBar = 160;
// The event maps' bar reaches 92 below the top of an upright screen, the coin bar's top lies 12 below it.
constexpr float kBelowMapBar = 90;
// The arena's second row, the points and the next player to overtake, reaches 148 below the top.
constexpr float kBelowArenaBars = 150;

// The names callers show, the art of this game that stands for each, and the inventory item whose amount it shows
// (the coins when it names none).
struct ShownSprite {
  std::string_view name;
  std::string_view atlasSprite;
  std::string_view item;
};
// A name missing here is still accepted: PrepareDisplayInfo then uses it as the atlas name itself,
// and GetItemAmount falls back to the coin balance.
constexpr ShownSprite kSprites[] = {
    {kCoinSprite, "IconCoin"},
    {"BoostIcon_ColorDestroyer", "IconColorDestroyer", economy::InventoryItem::ColorDestroyer},
    {"BoostIcon_Painter", "IconPiecePainter", economy::InventoryItem::PiecePainter},
    {"BoostIcon_PowerPieces", "IconPowerPieces", economy::InventoryItem::PowerPieces},
    {"BoostIcon_RadiusDestroy", "IconRadiusDestroyer", economy::InventoryItem::RadiusDestroyer},
    {"BoostIcon_ExtraMoves", "IconExtraMoves", economy::InventoryItem::ExtraMoves},
    {"TicketGold", "IconTicketGold", economy::InventoryItem::TicketGold},
    {"TicketSilver", "IconTicketSilver", economy::InventoryItem::TicketSilver},
    {"TicketBronze", "IconTicketBronze", economy::InventoryItem::TicketBronze},
    {"key_hex", "IconKey"},
};

// The result points into the constant table, so it stays valid; null means the name has no entry.
const ShownSprite* FindSprite(std::string_view name) {
  for (const ShownSprite& sprite : kSprites) {
    if (sprite.name == name) return &sprite;
  }
  return nullptr;
}

// Reads as 0 while there is no inventory, so the bar can be drawn without one.
int CoinBalance() {
  economy::IInventoryManager* inventory = CoinsButton::Inventory();
  return inventory ? inventory->Coins() : 0;
}

}  // namespace

// Up to five coins fly singly, worth 1 each; a zero or negative amount gives no steps. Above that
// the share is rounded up so that five landings cover the amount: 12 gives shares of 3, and Land
// counts 12, 9, 6, 3, 0, 0. Rounding down would leave 2 on the way after the last coin.
CoinBatches CoinBatches::For(int numCoins) {
  if (numCoins <= 5) return {.steps = std::max(0, numCoins), .amountStep = 1};
  return {.steps = 5, .amountStep = static_cast<int>(std::ceil(static_cast<double>(numCoins) / 5))};
}

// The curve is the one field marked as possibly empty; AnimateCoinsCr then uses a factor of 0, and
// the button keeps its normal scale throughout the pulse.
void CurrencyOverlay::Describe(TypeBuilder<CurrencyOverlay>& type) {
  using T = CurrencyOverlay;
  type.Base<views::UIView>()
      .Field("icon", &T::icon)
      .Field("coins", &T::coins)
      .Field("coinsButton", &T::coinsButton)
      .Field("scaleCurve", &T::scaleCurve, MayBeEmpty())
      .Field("coinAnimationPrefab", &T::coinAnimationPrefab)
      .Handler("ShopClicked", &T::ShopClicked);
}

// Prefers a sprite on the icon object itself, then looks through its children, inactive ones
// included, so a hidden sprite can still be set up. Null when there is no icon or no sprite.
Ref<ui::UISprite> CurrencyOverlay::IconSprite() const {
  if (!icon) return nullptr;
  if (const Ref<ui::UISprite> own = icon->GetComponent<ui::UISprite>()) return own;
  return icon->GetComponentInChildren<ui::UISprite>(Inactive::Include);
}

// Gives the atlas name, not the name the caller passed: after "TicketGold" it is "IconTicketGold".
// The static empty string is there because a reference is returned and must outlive the call.
const std::string& CurrencyOverlay::ShownSprite() const {
  static const std::string none;
  const Ref<ui::UISprite> sprite = IconSprite();
  return sprite ? sprite->SpriteName() : none;
}

void CurrencyOverlay::PrepareDisplayInfo(std::string_view spriteName) {
  if (const Ref<ui::UISprite> sprite = IconSprite()) {
    const std::string_view shown = spriteName.empty() ? kCoinSprite : spriteName;
    if (shown != "none") {
      // The struct keyword is needed: inside the class, the plain name ShownSprite finds the
      // method.
      const struct ShownSprite* known = FindSprite(shown);
      sprite->SetSpriteName(known ? known->atlasSprite : shown);
    }
    // The original size goes back first, so that each sprite is fitted into the same box and not
    // into what the previous one was shrunk to. That size is taken in ViewWillAppear.
    sprite->SetSize(originalSize);
    sprite->CorrectAspect(ui::AspectCorrection::Fit);
  }
  // Whatever is shown now replaces a pending return to coins, which would otherwise overwrite it
  // moments later.
  backToCoinsIn = -1;
  if (coins) coins->SetText(std::to_string(GetItemAmount(spriteName)));
}

// Runs the other overload first for the icon and then overwrites its number, so the given amount
// wins over the inventory's; negative amounts show as 0.
void CurrencyOverlay::PrepareDisplayInfo(std::string_view spriteName, int amount) {
  PrepareDisplayInfo(spriteName);
  if (coins) coins->SetText(std::to_string(std::max(0, amount)));
}

int CurrencyOverlay::GetItemAmount(std::string_view itemName) {
  // The key has no inventory item, so without the return above it would fall through to the coin
  // balance.
  if (itemName == "key_hex") return 0;
  // Boosters and tickets are inventory items, as the booster stock and the tournament count them.
  const struct ShownSprite* known = FindSprite(itemName);
  if (known && !known->item.empty()) {
    economy::IInventoryManager* inventory = CoinsButton::Inventory();
    return inventory ? std::max(0, inventory->GetAmount(known->item)) : 0;
  }
  return CoinBalance();
}

void CurrencyOverlay::PauseRefreshingCoins(bool enable) {
  if (coinsButton) coinsButton->SetPauseRefreshingCoins(enable);
}

// Checks once a frame, and so covers an item flight as well as a pulse, since both run on
// animFiber.
Routine CurrencyOverlay::WaitForAnimationToComplete() {
  while (!animFiber.IsTerminated()) co_yield kNextFrame;
}

void CurrencyOverlay::AnimateItem(Ref<SceneObject> transform, bool destroyOnComplete, float, float) {
  animFiber.Start(AnimateItemInternal(std::move(transform), destroyOnComplete));
}

Routine CurrencyOverlay::AnimateItemInternal(Ref<SceneObject> transform, bool destroyOnComplete) {
  // A missing object ends the routine before its scale is read below.
  if (!transform) co_return;
  const AnimationCurve& lift = platform::Database::Curves().CurrencyOverlayCurve;
  const Ref<SceneObject> target = icon;
  co_yield boot::FiberHelper::RunParallel(
      boot::FiberAnimation::Animate(kItemFlightSeconds,
                                    [transform, target, &lift](float t) {
                                      // Either object may be destroyed during the flight, so both
                                      // are checked again on each frame.
                                      if (!transform || !target) return;
                                      // The position is read anew each frame, so t is a share of
                                      // the distance still left, not of the whole path. From 10
                                      // away, t = 0.1 covers 1 and a following t = 0.2 covers 1.8
                                      // of the remaining 9; at t = 1 the whole rest is covered.
                                      // The lift is added on top and becomes part of the next
                                      // frame's starting point.
                                      const Vec3 p = transform->Position();
                                      const Vec3 i = target->Position() - Vec3{0, 0, 5};
                                      const float up = boot::FiberAnimation::EvaluateNormalized(lift, t);
                                      transform->SetPosition(p + (i - p) * t + Vec3{0, 1, 0} * up);
                                    }),
      boot::FiberAnimation::ScaleTransform(transform, transform->LocalScale(), Vec3{0.9f, 0.9f, 0.9f},
                                           AnimationCurve::Linear(0, 0, 1, 1), 0.5f));
  // The object is checked again because it may have gone while the flight ran.
  if (destroyOnComplete && transform) transform->Destroy();
}

Routine CurrencyOverlay::AnimateCoins(int numCoins, Vec3 spawnPos, bool usedInAppPurchase) {
  // The thanks wait for the whole flight, including the closing pulse, because each routine is
  // yielded to in turn.
  co_yield AnimateCoinsInternal(numCoins, spawnPos, icon ? icon->Position() : Vec3{}, false);
  if (usedInAppPurchase) co_yield ShowPurchaseAcknowledgement();
}

// An ordinary function, not a coroutine: the icon's position is read at the call, and the routine
// it returns does the rest.
Routine CurrencyOverlay::AnimateCoinsSpent(int numCoins, Vec3 targetPos) {
  return AnimateCoinsInternal(numCoins, icon ? icon->Position() : Vec3{}, targetPos, true);
}

void CurrencyOverlay::SendCoin(Vec3 from, Vec3 to) {
  // Without a prefab no coin is seen, yet the count still runs to its end. The qualifier is needed
  // because this method hides the free function of the same name.
  if (coinAnimationPrefab) shop::SendCoin(*coinAnimationPrefab, from, to, Owner().Layer());
}

// The balance already holds the final value. With 100 coins after a gain of 12, 9 still on their
// way show as 91; with 88 left after spending 12, the same 9 show as 97. Both counts end on the
// balance, which is read anew each time.
void CurrencyOverlay::ShowCount(int remaining, bool spent) {
  const int balance = CoinBalance();
  PrepareDisplayInfo("", spent ? balance + remaining : balance - remaining);
}

Routine CurrencyOverlay::AnimateCoinsInternal(int numCoins, Vec3 spawnPos, Vec3 targetPos, bool spent) {
  UICamera::DisableInput();
  // Registered straight after input is disabled, so that the two stay paired even if the routine
  // is ended early.
  co_yield Fiber::OnExit{[] { UICamera::EnableInput(); }};
  const Vec3 start = spawnPos - Vec3{0, 0, 1};
  const Vec3 end{targetPos.x, targetPos.y, -150};
  const CoinBatches batches = CoinBatches::For(numCoins);
  int remaining = std::max(0, numCoins);
  for (int round = 0; round < batches.steps; ++round) {
    SendCoin(start, end);
    co_yield boot::FiberHelper::Wait(kCoinInterval);
    // The count moves one interval after each coin is sent, without waiting for that coin's own
    // flight to finish.
    remaining = batches.Land(remaining);
    ShowCount(remaining, spent);
  }
  co_yield boot::FiberHelper::Wait(kCoinInterval);
  // The pulse also runs when no coins flew. Its fiber is separate from this routine, so it has to
  // be waited for before input comes back.
  AnimateCoins(true, 1);
  co_yield WaitForAnimationToComplete();
}

Routine CurrencyOverlay::AnimateCoinAmount(int numCoins, bool usedInAppPurchase) {
  {
    UICamera::DisableInput();
    co_yield Fiber::OnExit{[] { UICamera::EnableInput(); }};
    const CoinBatches batches = CoinBatches::For(numCoins);
    int remaining = std::max(0, numCoins);
    for (int round = 0; round < batches.steps; ++round) {
      remaining = batches.Land(remaining);
      ShowCount(remaining, false);
      co_yield boot::FiberHelper::Wait(0.2f);
    }
    co_yield boot::FiberHelper::Wait(kCoinInterval);
    AnimateCoins(true, 1);
  }
  if (usedInAppPurchase) co_yield ShowPurchaseAcknowledgement();
}

Routine CurrencyOverlay::ShowPurchaseAcknowledgement() {
  // Without a view manager there is nothing to show, and the waiting caller carries on at once.
  if (!views::UIViewManager::HasInstance()) co_return;
  const auto thanks = views::UIViewManager::Instance().ShowView<Purchase::PurchaseAcknowledgementView>();
  co_yield thanks.WaitForClose();
}

void CurrencyOverlay::AnimateCoins(bool updateCoinText, float) { animFiber.Start(AnimateCoinsCr(updateCoinText)); }

Routine CurrencyOverlay::AnimateCoinsCr(bool updateCoinText) {
  // While another item is shown, the coin button must not write the balance over that item's
  // count.
  PauseRefreshingCoins(!updateCoinText);
  // Stops an earlier countdown from switching the icon in the middle of this pulse; a new one
  // starts once the pulse is over.
  backToCoinsIn = -1;
  if (coinsButton) {
    const Ref<SceneObject> button = Ref(&coinsButton->Owner());
    co_yield boot::FiberAnimation::Animate(kPulseSeconds, [this, button](float t) {
      if (!button) return;
      // The factor scales width and height around 1: f = 0.5 gives 1.2, and depth stays at 1.
      const float f = scaleCurve.IsEmpty() ? 0 : boot::FiberAnimation::EvaluateNormalized(scaleCurve, t);
      button->SetLocalScale(Vec3{1, 1, 1} + Vec3{0.4f, 0.4f, 0} * f);
    });
  }
  backToCoinsIn = kBackToCoinsSeconds;
  // Another item's count stays under its icon until the coin comes back, with the coins' own count.
  if (updateCoinText) PauseRefreshingCoins(false);
}

void CurrencyOverlay::ShopClicked(const ui::UIEvent&) {
  // Calling an empty std::function throws, so a click with no listener is dropped here.
  if (OnCoinButtonClicked) OnCoinButtonClicked();
}

void CurrencyOverlay::ViewWillAppear() {
  if (const Ref<ui::UISprite> sprite = IconSprite()) originalSize = sprite->Size();
}

void CurrencyOverlay::ViewWillDisappear() {
  // Stops a running pulse or item flight, then returns the bar to its own place, so that one
  // screen's offset does not carry over to the next.
  animFiber.Terminate();
  MoveBar({});
}

// The offset counts from the bar's own place, not from where it stands, so just the difference is
// added: going from (0, -80) to (160, 0) moves it by (160, 80). Repeated calls with one offset
// therefore change nothing.
void CurrencyOverlay::MoveBar(Vec2 offset) {
  if (!coinsButton || offset == barOffset) return;
  SceneObject& bar = coinsButton->Owner();
  bar.SetLocalPosition(bar.LocalPosition() + Vec3(offset - barOffset, 0));
  barOffset = offset;
}

void CurrencyOverlay::StandClearOfScoreBar() {
  // A square screen counts as portrait, and so does the case with no view manager to ask.
  const bool portrait =
      !views::UIViewManager::HasInstance() || views::UIViewManager::Instance().CurrentAspectRatio() >= 1;
  MoveBar(portrait ? Vec2{0, -kBelowScoreBar} : Vec2{kBesideScoreBar, 0});
}

namespace {

bool Upright() {
  return !views::UIViewManager::HasInstance() || views::UIViewManager::Instance().CurrentAspectRatio() >= 1;
}

}  // namespace

// In landscape the zero offset also undoes a shift made earlier for another screen.
void CurrencyOverlay::StandClearOfMapBar() { MoveBar(Upright() ? Vec2{0, -kBelowMapBar} : Vec2{}); }

void CurrencyOverlay::StandClearOfArenaBars() { MoveBar(Upright() ? Vec2{0, -kBelowArenaBars} : Vec2{}); }

void CurrencyOverlay::OnUpdate() {
  // Below zero means nothing is pending. The countdown fires once, because SetDisplayToCoins goes
  // through PrepareDisplayInfo, which sets it to -1 again.
  if (backToCoinsIn < 0) return;
  backToCoinsIn -= Time::DeltaTime();
  if (backToCoinsIn > 0) return;
  SetDisplayToCoins();
  // Lifts the pause AnimateCoinsCr leaves in place for another item; it comes after the coins are
  // back on show.
  PauseRefreshingCoins(false);
}

namespace {

Ref<CurrencyOverlay> ShownOverlay() {
  if (!views::UIViewManager::HasInstance()) return nullptr;
  return views::UIViewManager::Instance().FindOverlay<CurrencyOverlay>();
}

}  // namespace

// With no overlay to be found the request is dropped and not remembered for a later one.
void CoinsAnimationHelper::PauseCoinsUpdate(bool pause) {
  if (const Ref<CurrencyOverlay> overlay = ShownOverlay()) overlay->PauseRefreshingCoins(pause);
}

// A missing overlay or coin button reads as not paused.
bool CoinsAnimationHelper::IsCoinsUpdatePaused() {
  const Ref<CurrencyOverlay> overlay = ShownOverlay();
  return overlay && overlay->coinsButton && overlay->coinsButton->IsUpdatePaused();
}

}  // namespace tobrin::shop
