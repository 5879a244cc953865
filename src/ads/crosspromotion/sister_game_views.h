#pragma once

#include "boot/fibers/fiber.h"
#include "engine/skeleton/animated_rig.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UILabel;
}

// Two small popups that advertise two of the maker's games. Each closes with 1 for its play button and 0 for dismissing
// it; what follows is the opener's.
namespace tobrin::ads::CrossPromotion {

// Crumbkin's, with Crumbo eating from his bowl. Its parameter, a flag, asks for a plain "Play!".
class CrumbkinAdView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<CrumbkinAdView>& type);

  void Dismiss();
  void VisitStore();

  Ref<ui::UILabel> description;
  Ref<ui::UILabel> buttonText;
  Ref<engine::AnimatedRig> mascotAnimation;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillDisappear() override { animFiber.Terminate(); }

 private:
  Routine Animate();

  Fiber animFiber;
};

// Flapwell's. Its flag says that the player is out of lives.
class FlapwellAdView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<FlapwellAdView>& type);

  void Dismiss();
  void VisitStore();

  Ref<ui::UILabel> description;
  Ref<ui::UILabel> buttonText;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
};

}  // namespace tobrin::ads::CrossPromotion
