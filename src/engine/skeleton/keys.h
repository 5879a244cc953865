#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "base/math.h"

namespace tobrin::engine {

// How a value travels from one key to the next. The numbers are those of the rig files.
struct KeyCurve {
  enum class Kind : uint8_t { Linear = 0, Stepped = 1, Bezier = 2 };

  // The share of the way covered after the share `t` of the time.
  float At(float t) const {
    if (kind != Kind::Bezier) return kind == Kind::Linear ? t : 0;
    // The curve's x only grows, so halving closes in on t; what is left is short enough to be straight.
    Vec2 low{0, 0}, high{1, 1};
    float s = 0.5f;
    for (float stride = 0.25f; stride > 0.004f; stride /= 2) {
      const float r = 1 - s;
      const Vec2 point = first * (3 * r * r * s) + second * (3 * r * s * s) + Vec2(s * s * s);
      (point.x < t ? low : high) = point;
      s += point.x < t ? stride : -stride;
    }
    return Lerp(low.y, high.y, InverseLerp(low.x, high.x, t));
  }

  Kind kind = Kind::Linear;
  Vec2 first{}, second{};  // the control points of a Bezier curve from (0, 0) to (1, 1)
};

template <class T>
struct TimelineKey {
  float time = 0;
  T value{};
  KeyCurve curve{};  // towards the next key
};

// In order of time.
template <class T>
using TimelineKeys = std::vector<TimelineKey<T>>;

// The last key at or before `time`; none before the first.
template <class T>
const TimelineKey<T>* KeyAt(const TimelineKeys<T>& keys, float time) {
  const auto next = std::ranges::upper_bound(keys, time, {}, &TimelineKey<T>::time);
  return next == keys.begin() ? nullptr : &next[-1];
}

// The value between the keys around `time`: `unkeyed` before the first key, and the last key's after it.
template <class T>
T ValueAt(const TimelineKeys<T>& keys, float time, T unkeyed) {
  const TimelineKey<T>* key = KeyAt(keys, time);
  if (!key) return unkeyed;
  if (key == &keys.back() || key[0].value == key[1].value) return key->value;
  return LerpUnclamped(key[0].value, key[1].value, key->curve.At(InverseLerp(key[0].time, key[1].time, time)));
}

}  // namespace tobrin::engine
