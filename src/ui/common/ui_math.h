#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>

#include "base/math.h"
#include "engine/render/mesh.h"

namespace tobrin::ui {

// Two sizes or offsets that are this close count as the same throughout the toolkit.
inline bool IsZero(Vec2 vector) { return glm::dot(vector, vector) < 1e-10f; }

// A box in the plane that grows around what it is shown.
struct UIBounds {
  static UIBounds Empty() {
    return {Vec2(std::numeric_limits<float>::max()), Vec2(-std::numeric_limits<float>::max())};
  }
  // All zero without any point.
  static UIBounds Around(std::span<const Vec3> points);

  bool IsEmpty() const { return min.x > max.x || min.y > max.y; }
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return min + Size() / 2.f; }
  void Encapsulate(Vec2 point);
  void Encapsulate(Rect rect);

  Vec2 min, max;
};

namespace UIMath {

// Not clamped.
constexpr float Lerp(float from, float to, float factor) { return (1 - factor) * from + factor * to; }
constexpr int ClampIndex(int val, int max) { return val < 0 ? 0 : std::min(val, max - 1); }
int RepeatIndex(int val, int max);
// Into -180..180.
float WrapAngle(float angle);
float Wrap01(float val);
float RotateTowards(float from, float to, float maxAngle);

// Anything that is no hex digit reads as 15.
int HexToDecimal(char ch);
char DecimalToHexChar(int num);
// The low 24 bits as six digits.
std::string DecimalToHex(int num);
// The lowest bits, in groups of eight.
std::string IntToBinary(int val, int bits);
// Packed as 0xRRGGBBAA.
int ColorToInt(Color color);
Color IntToColor(int val);
Color HexToColor(uint32_t val);

// Pixel rectangles count from a texture's top, texture coordinates from its bottom.
Rect ConvertToTexCoords(Rect rect, int width, int height);
Rect ConvertToPixels(Rect rect, int width, int height, bool round);
Rect MakePixelPerfect(Rect rect);
Rect MakePixelPerfect(Rect rect, int width, int height);

// The offset that moves a rectangle into an area.
Vec2 ConstrainRect(Vec2 minRect, Vec2 maxRect, Vec2 minArea, Vec2 maxArea);

// Springs move in steps of a millisecond, so they look the same at any frame rate.
float SpringLerp(float strength, float deltaTime);
float SpringLerp(float from, float to, float strength, float deltaTime);
Vec2 SpringLerp(Vec2 from, Vec2 to, float strength, float deltaTime);
Vec3 SpringLerp(Vec3 from, Vec3 to, float strength, float deltaTime);
Quat SpringLerp(Quat from, Quat to, float strength, float deltaTime);
// Slows `velocity` down and returns the way it went meanwhile.
Vec2 SpringDampen(Vec2& velocity, float strength, float deltaTime);
Vec3 SpringDampen(Vec3& velocity, float strength, float deltaTime);

}  // namespace UIMath
}  // namespace tobrin::ui
