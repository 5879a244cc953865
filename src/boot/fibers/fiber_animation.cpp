/*
 * Turns elapsed time into calls of a function that moves, scales, turns or shakes a scene object.
 * Everything ends up in the longer Animate, which maps a timer to progress from 0 to 1, passes
 * that through the curve and pauses for a frame between calls. The transform routines differ only
 * in the setter and the blend they hand to it, and the shakes add an exit handler that restores
 * the position.
 */
#include "boot/fibers/fiber_animation.h"

#include <algorithm>
#include <cmath>

#include "boot/fibers/fiber.h"
#include "engine/scene/time.h"

namespace tobrin::boot::FiberAnimation {
namespace {

constexpr float kDefaultDuration = 0.25f;
// The most that one frame adds when the delta is clamped: after a hitch of 0.2 the timer moves by
// 0.0333, so the motion slows down instead of jumping.
constexpr float kClampedStep = 0.0333f;

Routine Tween(Ref<SceneObject> transform, void (SceneObject::*set)(Vec3), Vec3 from, Vec3 to, AnimationCurve curve,
              float duration) {
  // The lambda holds copies, since it is called long after this function has returned, and it
  // tests the handle on each call because the object may go in between.
  return Animate(duration, std::move(curve), [=](float t) {
    if (transform) std::invoke(set, *transform, LerpNoClamp(from, to, t));
  });
}

}  // namespace

// The function is called before the end is tested, and progress is clamped, so the last call gets
// exactly 1. With a duration of 0.25 and frames of 0.1 the timer reads 0, 0.1, 0.2 and 0.3, which
// gives progress 0, 0.4, 0.8 and 1.
Routine Animate(float duration, AnimationCurve curve, std::function<void(float)> lerpFunc, bool shouldClampDeltaTime) {
  // Read and cleared in one go, so that a single animation uses up the request.
  const bool fastForward = std::exchange(FastForwardNextAnimation, false);
  const float curveDuration = curve.IsEmpty() ? 1 : curve.Duration();
  if (!(duration > 0)) duration = curve.IsEmpty() ? kDefaultDuration : curveDuration;

  for (float timer = 0;;) {
    const float progress = duration > 0 ? Clamp01(timer / duration) : 1;
    // Scales progress to the curve's own length: halfway through the tween, a curve of length 2 is
    // evaluated at 1.
    lerpFunc(Interpolate(progress * curveDuration, curve));
    if (timer > duration) co_return;

    const float step = shouldClampDeltaTime ? std::min(Time::DeltaTime(), kClampedStep) : Time::DeltaTime();
    timer += fastForward && step == 0 ? Time::kFrame : step;  // stopped time must not hang a fast-forward
    if (!fastForward) co_yield kNextFrame;
  }
}

Routine Animate(float duration, std::function<void(float)> lerpFunc) {
  return Animate(duration, {}, std::move(lerpFunc));
}

float Interpolate(float value, const AnimationCurve& curve) { return curve.IsEmpty() ? value : curve.Evaluate(value); }

Routine ScaleTransform(Ref<SceneObject> transform, Vec3 sourceScale, Vec3 destScale, AnimationCurve curve,
                       float duration) {
  return Tween(transform, &SceneObject::SetLocalScale, sourceScale, destScale, std::move(curve), duration);
}

Routine MoveTransform(Ref<SceneObject> transform, Vec3 sourcePosition, Vec3 destPosition, AnimationCurve curve,
                      float duration) {
  return Tween(transform, &SceneObject::SetPosition, sourcePosition, destPosition, std::move(curve), duration);
}

Routine MoveLocalTransform(Ref<SceneObject> transform, Vec3 sourcePosition, Vec3 destPosition, AnimationCurve curve,
                           float duration) {
  return Tween(transform, &SceneObject::SetLocalPosition, sourcePosition, destPosition, std::move(curve), duration);
}

Routine RotateTransform(Ref<SceneObject> transform, Vec3 sourceAngles, Vec3 destAngles, AnimationCurve curve,
                        float duration) {
  return Tween(transform, &SceneObject::SetLocalEulerAngles, sourceAngles, destAngles, std::move(curve), duration);
}

Routine RotateTransform(Ref<SceneObject> transform, Quat source, Quat dest, AnimationCurve curve, float duration) {
  return Animate(duration, std::move(curve), [=](float t) {
    if (transform) transform->SetLocalRotation(Slerp(source, dest, t));
  });
}

// The curve's value drives both the angle of the oscillation and its size, so a value of 0 puts
// the object exactly at `atPosition`.
Routine ShakeLocalPosition(Ref<SceneObject> transform, Vec3 atPosition, AnimationCurve curve, float duration,
                           float amount, float tremor, float phase) {
  const auto offsetBy = [=](Vec2 offset) {
    if (transform) transform->SetLocalPosition(atPosition + Vec3(offset, 0));
  };
  // Yielded before the motion starts, so that a shake terminated halfway is covered too.
  co_yield Fiber::OnExit{[=] { offsetBy({}); }};
  co_yield Animate(duration, std::move(curve), [=](float t) {
    offsetBy(Vec2(std::sin(phase + tremor * t), std::cos(phase + tremor * t * 0.6f)) * t * amount);
  });
}

Routine ShakeDecreasingLocalPosition(Ref<SceneObject> transform, float duration, float amount, float tremor,
                                     float phase) {
  const Vec3 start = transform ? transform->LocalPosition() : Vec3();
  // The curve falls from 1 to 0, so the shake starts at the full `amount` and dies out at the
  // start position.
  co_yield ShakeLocalPosition(transform, start, AnimationCurve::Linear(0, 1, 1, 0), duration, amount, tremor, phase);
}

}  // namespace tobrin::boot::FiberAnimation
