#pragma once

#include <functional>

#include "base/routine.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/scene_object.h"

// Routines that turn time into motion. An empty curve, `{}`, is the straight line from 0 to 1.
namespace tobrin::boot::FiberAnimation {

// Makes the next animation that starts run to its end in one step.
inline bool FastForwardNextAnimation = false;

// Calls `lerpFunc` once a step with the curve's value, from its start to exactly its end. Without a duration it takes
// the curve's own, or a quarter of a second.
Routine Animate(float duration, AnimationCurve curve, std::function<void(float)> lerpFunc,
                bool shouldClampDeltaTime = false);
Routine Animate(float duration, std::function<void(float)> lerpFunc);

float Interpolate(float value, const AnimationCurve& curve);
inline float EvaluateNormalized(const AnimationCurve& curve, float t) { return curve.Evaluate(curve.Duration() * t); }
inline Vec3 LerpNoClamp(Vec3 from, Vec3 to, float t) { return LerpUnclamped(from, to, t); }

// A tween whose object is destroyed still takes its time, and moves nothing.
Routine ScaleTransform(Ref<SceneObject> transform, Vec3 sourceScale, Vec3 destScale, AnimationCurve curve,
                       float duration);
Routine MoveTransform(Ref<SceneObject> transform, Vec3 sourcePosition, Vec3 destPosition, AnimationCurve curve,
                      float duration);
Routine MoveLocalTransform(Ref<SceneObject> transform, Vec3 sourcePosition, Vec3 destPosition, AnimationCurve curve,
                           float duration);
Routine RotateTransform(Ref<SceneObject> transform, Vec3 sourceAngles, Vec3 destAngles, AnimationCurve curve,
                        float duration);
Routine RotateTransform(Ref<SceneObject> transform, Quat source, Quat dest, AnimationCurve curve, float duration);

// However a shake ends, the object is put back.
Routine ShakeLocalPosition(Ref<SceneObject> transform, Vec3 atPosition, AnimationCurve curve, float duration,
                           float amount, float tremor, float phase);
Routine ShakeDecreasingLocalPosition(Ref<SceneObject> transform, float duration, float amount, float tremor,
                                     float phase);

}  // namespace tobrin::boot::FiberAnimation
