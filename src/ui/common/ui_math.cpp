/*
 * Implements the toolkit's arithmetic for boxes, angles, colours, texture rectangles and springs.
 * The functions keep no state; the dampening ones change the velocity they are given. Conversions
 * come in pairs that undo each other apart from rounding, and all springs share one step count, so
 * they cover the same time for the same frame.
 */
#include "ui/common/ui_math.h"

#include <fmt/format.h>

namespace tobrin::ui {
namespace {

constexpr float kSpringStep = 0.001f;

// A frame counts as at most one second, so a long stall costs no more than 1000 steps. A frame of
// 0.016 s gives 16; a zero or negative one gives no movement.
int SpringSteps(float deltaTime) { return RoundToInt(std::min(deltaTime, 1.f) * 1000); }

template <class Vector>
Vector Dampen(Vector& velocity, float strength, float deltaTime) {
  Vector offset;
  for (int steps = SpringSteps(deltaTime); steps > 0; --steps) {
    // The offset is taken before the slowdown: with velocity 10 and strength 9 the first step adds
    // 0.6 and leaves 9.91.
    offset += velocity * 0.06f;
    velocity *= 1 - strength * kSpringStep;
  }
  return offset;
}

}  // namespace

UIBounds UIBounds::Around(std::span<const Vec3> points) {
  // Otherwise the inverted box of Empty() would get out, with its minimum above its maximum.
  if (points.empty()) return {};
  UIBounds bounds = Empty();
  for (const Vec3& point : points) bounds.Encapsulate(Vec2(point));
  return bounds;
}

void UIBounds::Encapsulate(Vec2 point) {
  min = glm::min(min, point);
  max = glm::max(max, point);
}

void UIBounds::Encapsulate(Rect rect) {
  Encapsulate(rect.Min());
  Encapsulate(rect.Max());
}

namespace UIMath {

int RepeatIndex(int val, int max) {
  if (max < 1) return 0;
  // The remainder takes the sign of `val`: -1 % 5 is -1, which becomes 4.
  const int rest = val % max;
  return rest < 0 ? rest + max : rest;
}

float WrapAngle(float angle) {
  // 270 becomes -90 and -270 becomes 90, while exactly 180 or -180 stays.
  const float rest = std::fmod(angle, 360.f);
  return std::abs(rest) > 180 ? rest - std::copysign(360.f, rest) : rest;
}

float Wrap01(float val) { return val - std::floor(val); }

float RotateTowards(float from, float to, float maxAngle) {
  // Takes the shorter way round: from 350 to 10 is a turn of 20, not -340. The result is not
  // wrapped, so it can be 370.
  const float turn = WrapAngle(to - from);
  return from + (std::abs(turn) > maxAngle ? std::copysign(1.f, turn) * maxAngle : turn);
}

int HexToDecimal(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  return 15;
}

char DecimalToHexChar(int num) { return "0123456789ABCDEF"[std::clamp(num, 0, 15)]; }

std::string DecimalToHex(int num) { return fmt::format("{:06X}", num & 0xFFFFFF); }

std::string IntToBinary(int val, int bits) {
  std::string text;
  // Capped at 32, since shifting an int by its full width or more is undefined.
  for (int bit = std::min(bits, 32) - 1; bit >= 0; --bit) {
    if (bit == 23 || bit == 15 || bit == 7) text += ' ';
    text += val >> bit & 1 ? '1' : '0';
  }
  return text;
}

int ColorToInt(Color color) {
  uint32_t packed = 0;
  for (const float channel : {color.r, color.g, color.b, color.a})
    packed = packed << 8 | RoundToInt(Clamp01(channel) * 255);
  return static_cast<int>(packed);
}

// A red of one half or more sets the sign bit. The cast to unsigned makes the shift in HexToColor
// bring in zeros.
Color IntToColor(int val) { return HexToColor(static_cast<uint32_t>(val)); }

Color HexToColor(uint32_t val) { return Color::FromRgb(val >> 8, (val & 255) / 255.f); }

Rect ConvertToTexCoords(Rect rect, int width, int height) {
  if (width == 0 || height == 0) return rect;
  // The vertical edges swap roles: pixels 0 to 64 of a height of 256 become 0.75 to 1.
  return Rect::FromMinMax({rect.x / width, 1 - rect.YMax() / height}, {rect.XMax() / width, 1 - rect.y / height});
}

Rect ConvertToPixels(Rect rect, int width, int height, bool round) {
  const Rect pixels =
      Rect::FromMinMax({rect.x * width, (1 - rect.YMax()) * height}, {rect.XMax() * width, (1 - rect.y) * height});
  return round ? MakePixelPerfect(pixels) : pixels;
}

// Rounds the corners, not the size, so rectangles that share an edge still share it. Halves go to
// the even number: 2.5 to 2, 3.5 to 4.
Rect MakePixelPerfect(Rect rect) { return Rect::FromMinMax(glm::roundEven(rect.Min()), glm::roundEven(rect.Max())); }

Rect MakePixelPerfect(Rect rect, int width, int height) {
  return ConvertToTexCoords(ConvertToPixels(rect, width, height, true), width, height);
}

Vec2 ConstrainRect(Vec2 minRect, Vec2 maxRect, Vec2 minArea, Vec2 maxArea) {
  // A rectangle larger than the area widens the area by the excess on both sides, so 0..10 over
  // 0..6 stays put. One that fits is pushed back in: 8..12 in 0..10 moves by -2.
  const Vec2 excess = glm::max((maxRect - minRect) - (maxArea - minArea), 0.f);
  return glm::max(minArea - excess - minRect, 0.f) - glm::max(maxRect - (maxArea + excess), 0.f);
}

float SpringLerp(float strength, float deltaTime) { return SpringLerp(0.f, 1.f, strength, deltaTime); }

float SpringLerp(float from, float to, float strength, float deltaTime) {
  // Each step closes the same share of what is left: strength 10 over 16 steps covers about 15% of
  // the way.
  for (int steps = SpringSteps(deltaTime); steps > 0; --steps) from = Lerp(from, to, strength * kSpringStep);
  return from;
}

Vec2 SpringLerp(Vec2 from, Vec2 to, float strength, float deltaTime) {
  return base::Lerp(from, to, SpringLerp(strength, deltaTime));
}

Vec3 SpringLerp(Vec3 from, Vec3 to, float strength, float deltaTime) {
  return base::Lerp(from, to, SpringLerp(strength, deltaTime));
}

Quat SpringLerp(Quat from, Quat to, float strength, float deltaTime) {
  return Slerp(from, to, SpringLerp(strength, deltaTime));
}

Vec2 SpringDampen(Vec2& velocity, float strength, float deltaTime) { return Dampen(velocity, strength, deltaTime); }

Vec3 SpringDampen(Vec3& velocity, float strength, float deltaTime) { return Dampen(velocity, strength, deltaTime); }

}  // namespace UIMath
}  // namespace tobrin::ui
