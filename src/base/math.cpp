/*
 * Numeric helpers for colours, integers, vectors and rotations that give awkward input a defined
 * result. The other integer roundings go through TruncateToInt, which handles NaN and overflow.
 * FromEuler and ToEuler share one rotation order and must change together.
 */
#include "base/math.h"

#include <limits>

namespace tobrin::base {
namespace {

template <class Vector>
Vector NormalizedOrZero(Vector vector) {
  const float length = glm::length(vector);
  return length > 1e-5f ? vector / length : Vector(0);
}

}  // namespace

Color32 ToColor32(Color color) {
  const auto byte = [](float channel) {
    // NaN fails the comparison and becomes 0; .5 becomes 127.5 + .5 = 128.
    return static_cast<uint8_t>(channel > 0 ? std::min(channel, 1.f) * 255 + .5f : 0);
  };
  return {byte(color.r), byte(color.g), byte(color.b), byte(color.a)};
}

int TruncateToInt(double value) {
  using Limits = std::numeric_limits<int>;
  // Casting NaN or a value beyond int is undefined, and clamp lets NaN through, hence the separate
  // test.
  return std::isnan(value) ? 0 : static_cast<int>(std::clamp<double>(value, Limits::min(), Limits::max()));
}

int RoundToInt(double value) { return TruncateToInt(std::nearbyint(value)); }
int FloorToInt(double value) { return TruncateToInt(std::floor(value)); }
int CeilToInt(double value) { return TruncateToInt(std::ceil(value)); }

float Repeat(float value, float length) {
  // Floor wraps negatives upwards: -1 with length 3 gives -1 + 3 = 2.
  return length > 0 ? std::clamp(value - std::floor(value / length) * length, 0.f, length) : 0;
}

float MoveTowards(float current, float target, float maxDelta) {
  return std::abs(target - current) <= maxDelta ? target : current + std::copysign(maxDelta, target - current);
}

Vec2 Normalized(Vec2 vector) { return NormalizedOrZero(vector); }
Vec3 Normalized(Vec3 vector) { return NormalizedOrZero(vector); }

Quat FromEuler(Vec3 degrees) {
  const Vec3 radians = glm::radians(degrees);
  return glm::angleAxis(radians.y, Vec3(0, 1, 0)) * glm::angleAxis(radians.x, Vec3(1, 0, 0)) *
         glm::angleAxis(radians.z, Vec3(0, 0, 1));
}

Vec3 ToEuler(Quat rotation) {
  const glm::mat3 m = glm::mat3_cast(rotation);
  // Rounding can push the sine just past 1, where asin gives NaN.
  const float sinX = std::clamp(-m[2][1], -1.f, 1.f);
  const bool gimbalLock = std::abs(sinX) > .99999f;
  // With x at 90 degrees either way, y and z turn about the same axis, so y takes the whole turn.
  const Vec3 degrees =
      glm::degrees(Vec3(std::asin(sinX), gimbalLock ? std::atan2(-m[0][2], m[0][0]) : std::atan2(m[2][0], m[2][2]),
                        gimbalLock ? 0 : std::atan2(m[0][1], m[1][1])));
  // -90 becomes 270, but rounding noise just below zero becomes 0, not nearly 360.
  const auto wrap = [](float angle) { return angle < -1e-4f ? angle + 360 : std::max(angle, 0.f); };
  return {wrap(degrees.x), wrap(degrees.y), wrap(degrees.z)};
}

Quat Slerp(Quat from, Quat to, float t) { return glm::slerp(from, to, Clamp01(t)); }

}  // namespace tobrin::base
