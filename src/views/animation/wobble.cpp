/*
 * Turns a request for a wobble into one scale animation on the shared button press curve, and ends
 * at once without a target.
 */
#include "views/animation/wobble.h"

#include "boot/fibers/fiber_animation.h"
#include "platform/database/database.h"

namespace tobrin::views {

Routine Wobble(Ref<SceneObject> target, Vec3 from, Vec3 to, std::optional<float> seconds) {
  if (!target) co_return;
  const AnimationCurve& curve = platform::Database::Curves().wobblyButtonPress;
  co_yield boot::FiberAnimation::ScaleTransform(target, from, to, curve, seconds.value_or(curve.Duration()));
}

}  // namespace tobrin::views
