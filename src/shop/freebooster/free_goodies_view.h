#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/configuration/ad_configuration.h"
#include "base/any.h"
#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"
#include "engine/assets/template.h"
#include "views/view/ui_view.h"
#include "views/view/view_animator.h"

namespace tobrin::ui {
class UILabel;
}

// The free booster offered as a level starts, for a video or for coins, and the record of a give-items popup.
namespace tobrin::shop::FreeBooster {

// Closes by itself after a few seconds, or at one tap anywhere; the level session picks the booster. The level screen
// offers it only on levels without a tutorial.
class FreeGoodiesView final : public views::UIView {
 public:
  static constexpr float kAutoDismissSeconds = 3;
  static constexpr std::string_view kPurchaseTag = "ObjectiveSlideInView|FreeBoostPurchase";

  struct FreeGoodiesInfo {
    static void Describe(TypeBuilder<FreeGoodiesInfo>& type);
    // The closing result as the level session reads it: a view closed from outside gives the int 0, which is no
    // booster.
    static FreeGoodiesInfo FromResult(const Any& result);

    bool gotFreeBee = false;
    bool paidForFreeBee = false;
  };

  static void Describe(TypeBuilder<FreeGoodiesView>& type);

  bool FreeBeeAvailable() const;
  bool CanBuyFreeBee() const { return FreeBeeAvailable(); }
  int Price() const;

  void OnWatchAdButtonClick();
  void OnBuyButtonClick();
  void DismissClicked() { didDismiss = true; }

  // The panel, which slides in once the view is up.
  Ref<views::UIViewAnimator> animatedPivot;
  Ref<SceneObject> freeBooster;
  Ref<SceneObject> pivotPlayVideoButton;
  Ref<SceneObject> pivotLoadingVideoButton;
  Ref<ui::UILabel> coinPrice;
  std::shared_ptr<Template> coinAnimationPrefab;
  Ref<SceneObject> coinSpawnPos;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void ViewDidDisappear() override;
  void OnDisable() override { animFiber.Terminate(); }
  void ScreenSizeChanged() override { PlaceCoinBar(); }

 private:
  void PlaceCoinBar();
  Routine AnimateOnScreen();
  Routine WaitForUserInputAndAnimateOffScreen();
  Routine ShowVideo();
  Routine Buy();
  Routine AnimateCoins(int numCoins, Vec3 spawnPos);

  bool didDismiss = false;
  bool gotFreeBee = false;
  bool paidForFreeBee = false;
  bool userInputBlocked = true;
  Fiber animFiber;
  // Held while the offer is available.
  Ref<views::UIView> currencyOverlay;
  bool isTimerPaused = false;
  float autoDismissTimout = kAutoDismissSeconds;
  ads::AdGroupContext adGroupContext = ads::AdGroupContext::LEVEL_OBJECTIVE;
};

// What a give-items popup would show; nothing in the game opens one.
class GiveItemsView final : public views::UIView {
 public:
  struct Data {
    Data() = default;
    Data(std::vector<economy::ItemAmount> rewards, std::string title, std::string visualsPrefab = "",
         std::string description = "", int startingCoins = 0, bool autoCollect = false)
        : visualsPrefab(std::move(visualsPrefab)),
          rewards(std::move(rewards)),
          title(std::move(title)),
          description(std::move(description)),
          startingCoins(startingCoins),
          autoCollect(autoCollect) {}

    std::string visualsPrefab;
    std::vector<economy::ItemAmount> rewards;
    std::string title;
    std::string description;
    int startingCoins = 0;
    bool autoCollect = false;
  };

  static void Describe(TypeBuilder<GiveItemsView>& type);
  Data data;
};

// The visual hook of a give-items popup: opening the present takes one frame unless a subclass does more.
class GiveItemsVisuals : public Component {
 public:
  static void Describe(TypeBuilder<GiveItemsVisuals>& type);
  virtual Routine OpenPresent();
};

}  // namespace tobrin::shop::FreeBooster
