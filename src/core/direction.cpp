/*
 * Converts between directions, angles and vectors. It relies on the enum running clockwise from 0,
 * so that a direction's number times 60 is its angle and turning is arithmetic modulo 6.
 */
#include "core/direction.h"

#include "base/error.h"
#include "base/type_builder.h"

namespace tobrin::core {
namespace {

constexpr int kCount = kAllDirections.size();
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

bool IsValid(Direction direction) { return direction >= Direction::Up && direction <= Direction::UpLeft; }

}  // namespace

void Describe(TypeBuilder<Direction>& type) {
  using enum Direction;
  type.Values({{"Up", Up},
               {"UpRight", UpRight},
               {"DownRight", DownRight},
               {"Down", Down},
               {"DownLeft", DownLeft},
               {"UpLeft", UpLeft}});
}

inline namespace DirectionExtension {

float AngleDegrees(Direction direction) {
  if (!IsValid(direction)) throw IndexError("There is no such direction.");
  return 60.f * static_cast<int>(direction);
}

// Lets a turn from 300 to Up run on to 360 instead of back to 0.
float AngleDegreesFromRotation(Direction direction, float previousRotation) {
  return direction == Direction::Up && previousRotation > 180 ? 360 : AngleDegrees(direction);
}

// Sine gives x and cosine gives y because 0 is up: 0 gives (0, 1), and 90 gives about (1, 0).
Vec2 AngleToVector2(float degrees) {
  return {std::sin(degrees * kDegreesToRadians), std::cos(degrees * kDegreesToRadians)};
}

Vec2 ToDirVector(Direction direction) { return AngleToVector2(AngleDegrees(direction)); }

// An invalid direction gives Down here, whereas AngleDegrees throws.
Direction Opposite(Direction direction) { return IsValid(direction) ? Shift(direction, 3) : Direction::Down; }

Direction EnsureUpright(Direction direction) {
  return direction >= Direction::DownRight && direction <= Direction::DownLeft ? Opposite(direction) : direction;
}

// The added kCount keeps negative turns in range: Up by -1 is (0 - 1 + 6) % 6 = 5, UpLeft.
Direction Shift(Direction direction, int amount) {
  return static_cast<Direction>((static_cast<int>(direction) + amount % kCount + kCount) % kCount);
}

Direction ApproximateFromAngle(float degrees) {
  if (degrees < 0) degrees += 360;
  return std::ranges::min(kAllDirections, {},
                          [&](Direction direction) { return std::abs(AngleDegrees(direction) - degrees); });
}

// atan2 runs counter-clockwise from the right, hence the negated y and the offset. (0, 1) gives
// -90 - 90 = -180, which becomes 180, Down.
Direction ApproximateFromDirVector(Vec2 vector) {
  return ApproximateFromAngle(std::atan2(-vector.y, vector.x) * kRadiansToDegrees - 90);
}

}  // namespace DirectionExtension

}  // namespace tobrin::core
