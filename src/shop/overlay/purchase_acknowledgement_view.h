#pragma once

#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UISprite;
class UIElement;
}  // namespace tobrin::ui

// Shown by the currency overlay as the coins of a store purchase fly in; one of the purchase screens.
namespace tobrin::shop::Purchase {

// A short thank-you once the coins of a store purchase have arrived. Closes itself with 0.
class PurchaseAcknowledgementView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<PurchaseAcknowledgementView>& type);

  float showDuration = 1;
  Ref<ui::UISprite> darkFrameSprite;
  float normalViewSizeY = 0;
  float extendedViewSizeY = 0;
  Ref<ui::UIElement> backgroundImage;
  Ref<SceneObject> adsDescriptionRoot;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewDidAppear() override { Close(0); }
  Routine AnimateOut() override;
};

}  // namespace tobrin::shop::Purchase
