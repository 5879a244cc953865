#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "shop/overlay/coin_animation.h"
#include "shop/overlay/coins_button.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
struct UIEvent;
class UISprite;
}  // namespace tobrin::ui

namespace tobrin::shop {

// How a flight of coins is split: at most five coins fly, each carrying an equal share of the amount.
struct CoinBatches {
  static CoinBatches For(int numCoins);
  // What is still on its way after a coin has landed; it never goes below nothing, so the count never passes the
  // balance however the amount divides.
  int Land(int remaining) const { return std::max(0, remaining - amountStep); }

  int steps = 0;
  int amountStep = 1;
};

// The bar above the current screen with one icon and one number, normally the coin balance. Rewards fly into it and
// coins that are spent fly out of it while its number counts.
class CurrencyOverlay final : public views::UIView {
 public:
  static constexpr float kCoinInterval = 0.1f;
  static constexpr float kItemFlightSeconds = 1;
  static constexpr float kPulseSeconds = 0.35f;
  static constexpr float kBackToCoinsSeconds = 1.5f;

  static void Describe(TypeBuilder<CurrencyOverlay>& type);

  // An empty name is the coins; "none" keeps the icon that is shown.
  void PrepareDisplayInfo(std::string_view spriteName);
  void PrepareDisplayInfo(std::string_view spriteName, int amount);
  static int GetItemAmount(std::string_view itemName);
  void PauseRefreshingCoins(bool enable);
  Routine WaitForAnimationToComplete();
  void AnimateItem(Ref<SceneObject> transform, bool destroyOnComplete, float pitch, float duration);
  // The caller has already added the coins; then, after a purchase with money, the thanks are shown.
  Routine AnimateCoins(int numCoins, Vec3 spawnPos, bool usedInAppPurchase);
  // The caller has already taken the coins.
  Routine AnimateCoinsSpent(int numCoins, Vec3 targetPos);
  // Pulses the coin button and returns to coins a little later. The coins' count shows at once when told so; else
  // the count shown stays, under the item's icon, until the coin returns.
  void AnimateCoins(bool updateCoinText, float soundPitch);
  void SetDisplayToCoins() { PrepareDisplayInfo(""); }
  void ShopClicked(const ui::UIEvent& event);
  // Moves the bar this far from its own place, for a screen whose own top bar it would cover; zero puts it back.
  void MoveBar(Vec2 offset);
  // Over a level, whose score bar the coin bar would hide: below it in portrait, beside it in landscape.
  void StandClearOfScoreBar();
  // Over an event's map, whose way back, lives and time left span an upright screen's top: below them. A landscape
  // screen has room between them.
  void StandClearOfMapBar();
  // Over the tournament's arena, whose bar has the player's points and the next player to overtake below it: below
  // them too.
  void StandClearOfArenaBars();
  Vec2 BarOffset() const { return barOffset; }

  Ref<SceneObject> icon;
  Ref<ui::UILabel> coins;
  Ref<CoinsButton> coinsButton;
  AnimationCurve scaleCurve;
  std::shared_ptr<Template> coinAnimationPrefab;
  std::function<void()> OnCoinButtonClicked;

  const std::string& ShownSprite() const;
  bool IsAnimating() const { return !animFiber.IsTerminated(); }

 protected:
  void ViewWillAppear() override;
  void ViewWillDisappear() override;

 private:
  void OnUpdate() override;
  Ref<ui::UISprite> IconSprite() const;
  Routine AnimateItemInternal(Ref<SceneObject> transform, bool destroyOnComplete);
  Routine AnimateCoinsInternal(int numCoins, Vec3 spawnPos, Vec3 targetPos, bool spent);
  Routine AnimateCoinAmount(int numCoins, bool usedInAppPurchase);
  Routine AnimateCoinsCr(bool updateCoinText);
  Routine ShowPurchaseAcknowledgement();
  void SendCoin(Vec3 from, Vec3 to);
  void ShowCount(int remaining, bool spent);

  Fiber animFiber;
  Vec2 originalSize{};
  // The one pending return to coins, in seconds from now; below zero when none is pending.
  float backToCoinsIn = -1;
  Vec2 barOffset{};
};

}  // namespace tobrin::shop
