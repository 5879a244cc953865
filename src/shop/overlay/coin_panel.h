/*
 * Declares a coin label component that drives its own animation, stepping the fiber in its update
 * and ending it on destruction.
 */
#pragma once

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::shop {

// A standalone coin label that swells when told.
class CoinPanel final : public Component {
 public:
  static void Describe(TypeBuilder<CoinPanel>& type);

  void AnimateCoins(int totalCoins, bool updateCoinText, float soundPitch);

  Ref<ui::UISprite> icon;
  Ref<ui::UILabel> coins;
  AnimationCurve scaleCurve;

 private:
  void OnUpdate() override { animFiber.Step(); }
  void OnDestroy() override { animFiber.Terminate(); }
  Routine Animate();

  // In the manual bucket, so OnUpdate has to step it; without that call the animation would stand
  // still.
  Fiber animFiber{FiberBucket::Manual};
};

}  // namespace tobrin::shop
