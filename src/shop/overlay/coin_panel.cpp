/*
 * Sets a coin label's number on request and animates the label's scale on a fiber.
 */
#include "shop/overlay/coin_panel.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/scene/scene_object.h"

namespace tobrin::shop {

void CoinPanel::Describe(TypeBuilder<CoinPanel>& type) {
  using T = CoinPanel;
  type.Base<Component>()
      .Field("icon", &T::icon, MayBeEmpty())
      .Field("coins", &T::coins)
      .Field("scaleCurve", &T::scaleCurve, MayBeEmpty());
}

void CoinPanel::AnimateCoins(int totalCoins, bool updateCoinText, float) {
  // The number changes before the animation starts, so the label swells with the new total.
  if (updateCoinText && coins) coins->SetText(std::to_string(totalCoins));
  animFiber.Start(Animate());
}

Routine CoinPanel::Animate() {
  const Ref<SceneObject> label = coins ? Ref(&coins->Owner()) : nullptr;
  // Only x and y go towards 1.4; the course over the 0.4 s comes from scaleCurve.
  co_yield boot::FiberAnimation::ScaleTransform(label, {1, 1, 1}, {1.4f, 1.4f, 1}, scaleCurve, 0.4f);
}

}  // namespace tobrin::shop
