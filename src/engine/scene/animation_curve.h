#pragma once

#include <initializer_list>
#include <span>
#include <vector>

#include "base/type.h"

namespace tobrin::engine {

// Tangents are slopes. An infinite one holds the earlier key's value until the later key.
struct Keyframe {
  static void Describe(TypeBuilder<Keyframe>& type);

  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
};

// A cubic Hermite curve through its keys. Outside them it holds the end values; without any it is 0.
class AnimationCurve {
 public:
  static void Describe(TypeBuilder<AnimationCurve>& type);

  static AnimationCurve Linear(float startTime, float startValue, float endTime, float endValue);
  static AnimationCurve EaseInOut(float startTime, float startValue, float endTime, float endValue);

  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys) { SetKeys(keys); }

  float Evaluate(float time) const;
  // The time of the last key.
  float Duration() const { return keys.empty() ? 0 : keys.back().time; }

  bool IsEmpty() const { return keys.empty(); }
  const std::vector<Keyframe>& Keys() const { return keys; }
  void SetKeys(std::vector<Keyframe> newKeys);
  void AddKey(Keyframe key);

 private:
  std::vector<Keyframe> keys;  // by time
};

}  // namespace tobrin::engine
