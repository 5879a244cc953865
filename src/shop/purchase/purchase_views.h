#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "boot/fibers/fiber.h"
#include "economy/shop/shop_config.h"
#include "engine/assets/template.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class AnimatedButton;
class UILabel;
class UISprite;
class UIElement;
}  // namespace tobrin::ui

// Small screens that sell one shop item for coins, through the shop helper, which opens the coin shop when the
// coins are short.
namespace tobrin::shop::Purchase {

// The out-of-moves offer of the level screen: a continue, or a continue that also resets the bombs. Closes with 1
// when it was bought, else 0.
class PurchaseContinueView : public views::UIView {
 public:
  static void Describe(TypeBuilder<PurchaseContinueView>& type);

  // The normal identifier for a special one.
  static std::string NormalItemFor(std::string_view identifier);
  static bool IsResetBombs(std::string_view identifier);

  virtual void Initialize(std::string identifier);
  virtual std::string GetTitle() const;
  virtual void Dismiss();
  virtual void DismissView(std::string dismissReason);
  virtual void PurchaseClicked();

  bool IsBlockingInput() const { return blockInput; }

  Ref<ui::UILabel> title;
  Ref<ui::UILabel> description;
  Ref<ui::UILabel> buyButtonPrice;
  Ref<ui::UILabel> buyButtonDescription;
  Ref<SceneObject> normalPivot;
  Ref<SceneObject> bombsPivot;
  Ref<SceneObject> coinSpawnPos;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<SceneObject> iconPivot;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewWillDisappear() override { animFiber.Terminate(); }
  void ViewDidDisappear() override;
  void ScreenSizeChanged() override;
  void PlaceCoinBar();
  Routine Buy(economy::ShopItem item, bool special);

  int purchaseResult = 0;
  bool blockInput = false;
  Ref<views::UIView> currencyOverlay;
  std::optional<economy::ShopItem> shopItem;
  std::string shopItemType;
  Fiber animFiber;
};

// The same offer beside a special item, which adds a bonus booster. Closes with 1 for the normal item, 2 for the
// special one, else 0.
class PurchaseSpecialContinueView final : public PurchaseContinueView {
 public:
  static void Describe(TypeBuilder<PurchaseSpecialContinueView>& type);

  void PurchaseClickedSpecial();

  Ref<ui::UILabel> buyButtonSpecialDescriptionMoves;
  Ref<ui::UILabel> buyButtonSpecialDescriptionBonusItem;
  Ref<ui::UILabel> buyButtonSpecialDescriptionResetBombs;
  Ref<ui::UILabel> buyButtonSpecialPrice;
  Ref<SceneObject> iconPivotSpecial;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;

 private:
  std::optional<economy::ShopItem> shopItemSpecial;
};

// Sells one booster pack or a gate unlock. Closes with 1 when bought, else 0. An action given after the item runs in
// the step that takes the coins, for what the item brings besides its rewards (a gate's unlock).
class PurchaseProgressView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<PurchaseProgressView>& type);

  void PurchaseClicked();
  void Dismiss();
  static std::shared_ptr<Template> GetIconicPrefab(std::string_view name);

  Ref<ui::UILabel> title;
  Ref<ui::UILabel> description;
  Ref<ui::UILabel> getXCharges;
  Ref<ui::AnimatedButton> buyButton;
  Ref<SceneObject> objPivot;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<SceneObject> coinSpawnPos;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewGotFocus() override;
  void ViewLostFocus() override;
  void ViewWillDisappear() override { purchaseFiber.Terminate(); }
  void ViewDidDisappear() override;

 private:
  Routine PurchaseCurrency();

  Ref<SceneObject> iconPivot;
  int purchaseResult = 0;
  economy::ShopItem shopItem;
  std::function<void()> onPaid;
  bool blockInput = false;
  Ref<views::UIView> currencyOverlay;
  Fiber purchaseFiber;
};

void RegisterPurchaseTypes(TypeRegistry& types);

}  // namespace tobrin::shop::Purchase
