/*
 * Evaluates curves given by keyframes. A curve is filled through AddKey, which keeps the keys
 * sorted by time, and Evaluate relies on that order for its binary search before it blends the two
 * neighbouring keys.
 */
#include "engine/scene/animation_curve.h"

#include <algorithm>
#include <cmath>

#include "base/type_builder.h"

namespace tobrin::engine {
namespace {

float Interpolate(const Keyframe& from, const Keyframe& to, float time) {
  if (std::isinf(from.outTangent) || std::isinf(to.inTangent)) return from.value;
  const float span = to.time - from.time;
  // From Evaluate, from.time <= time < to.time holds, so span is above zero and t lies in [0, 1).
  const float t = (time - from.time) / span;
  const float rest = 1 - t;
  // With flat tangents, keys (0, 0) and (2, 10) at time 0.5 give t = 0.25 and 0.0625 * 10 * 2.5 =
  // 1.5625.
  return rest * rest * (from.value * (1 + 2 * t) + from.outTangent * span * t) +
         t * t * (to.value * (1 + 2 * rest) - to.inTangent * span * rest);
}

}  // namespace

void Keyframe::Describe(TypeBuilder<Keyframe>& type) {
  type.Field("time", &Keyframe::time)
      .Field("value", &Keyframe::value)
      .Field("inTangent", &Keyframe::inTangent)
      .Field("outTangent", &Keyframe::outTangent);
}

void AnimationCurve::Describe(TypeBuilder<AnimationCurve>& type) {
  type.Property("keys", &AnimationCurve::Keys, &AnimationCurve::SetKeys);
}

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime, float endValue) {
  // Equal times would divide by zero, so the slope is 0 then.
  const float slope = startTime == endTime ? 0 : (endValue - startValue) / (endTime - startTime);
  return {{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}};
}

AnimationCurve AnimationCurve::EaseInOut(float startTime, float startValue, float endTime, float endValue) {
  return {{startTime, startValue}, {endTime, endValue}};
}

float AnimationCurve::Evaluate(float time) const {
  if (keys.empty()) return 0;
  const auto next = std::ranges::upper_bound(keys, time, {}, &Keyframe::time);
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  return Interpolate(next[-1], *next, time);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> newKeys) {
  keys.clear();
  for (const Keyframe& key : newKeys) AddKey(key);
}

void AnimationCurve::AddKey(Keyframe key) {
  // A key goes behind those of the same time, so at exactly that time the one added last decides
  // the value.
  keys.insert(std::ranges::upper_bound(keys, key.time, {}, &Keyframe::time), key);
}

}  // namespace tobrin::engine
