/*
 * Animates two map decorations and fills in a waiting message. The ring's loop is a fiber that
 * advances only when its component updates, whereas the glow keeps no running state and works its
 * colour out from the clock at each update.
 */
#include "map/effects/map_effects.h"

#include <cmath>
#include <numbers>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::map {

void FlashAtCurrentLevel::Describe(TypeBuilder<FlashAtCurrentLevel>& type) {
  using T = FlashAtCurrentLevel;
  type.FullName("FlashAtCurrentLevel").Base<Component>().Field("growth", &T::growth).Field("duration", &T::duration);
}

void FlashAtCurrentLevel::ResetAnimation() { anim.Start(Flash()); }

void FlashAtCurrentLevel::OnEnable() { ResetAnimation(); }
void FlashAtCurrentLevel::OnDisable() { anim.Terminate(); }
void FlashAtCurrentLevel::OnDestroy() { anim.Terminate(); }
void FlashAtCurrentLevel::OnUpdate() { anim.Step(); }

Routine FlashAtCurrentLevel::Flash() {
  const Ref<UISprite> sprite = GetComponent<UISprite>();
  // Without a sprite the fiber ends at once, and IsRunning then answers false.
  if (!sprite) co_return;
  const Ref<SceneObject> object = &Owner();
  while (sprite) {
    // Growth and duration are read once per round, so a change shows from the next ring on. With a
    // growth of 1, the ring at half time has 1.5 times its size and half its opacity.
    const float growthNow = growth;
    co_yield boot::FiberAnimation::Animate(duration, [object, sprite, growthNow](float t) {
      if (!object || !sprite) return;
      object->SetLocalScale(Vec3{1, 1, UIWidget::kDefaultScaleZ} * (1 + growthNow * t));
      sprite->SetAlpha(1 - t);
    });
  }
}

void MapGlow::Describe(TypeBuilder<MapGlow>& type) {
  using T = MapGlow;
  type.FullName("MapGlow")
      .Base<Component>()
      .Field("gfx", &T::gfx, MayBeEmpty{})
      .Field("minSpeed", &T::minSpeed)
      .Field("maxSpeed", &T::maxSpeed)
      .Field("speed", &T::speed)
      .Field("power", &T::power)
      .Field("colorA", &T::colorA)
      .Field("colorB", &T::colorB)
      .Field("colorPool", &T::colorPool);
}

void MapGlow::OnEnable() {
  // A random phase, drawn anew at each enable, keeps neighbouring glows from swinging in step.
  phase = Random::Range(0.f, 1.f) * 2 * std::numbers::pi_v<float>;
  widget = GetComponent<UIWidget>();
}

// One swing takes 1 / speed seconds, so a speed of 0.5 gives two seconds. A power above 1 keeps
// the colour nearer colorA: the midpoint 0.5 becomes 0.25 at power 2.
float MapGlow::BlendAt(double realTime) const {
  const double a = std::sin(speed * (phase + 2 * std::numbers::pi * realTime));
  return static_cast<float>(std::pow(0.5 + 0.5 * a, power));
}

void MapGlow::OnUpdate() {
  if (!widget) return;
  widget->SetColor(LerpUnclamped(colorA, colorB, BlendAt(Time::RealtimeSinceStartup())));
}

void ProgressView::Describe(TypeBuilder<ProgressView>& type) {
  type.Base<views::UIView>().Field("message", &ProgressView::message);
}

void ProgressView::ViewLoad(const views::ViewParameters& parameters) {
  // Opened without parameters, the view keeps the label's existing text.
  if (message && !parameters.values.empty()) message->SetText(parameters.Text(0));
}

}  // namespace tobrin::map
