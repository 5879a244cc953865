#pragma once

#include <array>

#include "base/math.h"
#include "base/type.h"

namespace tobrin::core {

// The six neighbours of a hexagonal cell, clockwise.
enum class Direction { Up, UpRight, DownRight, Down, DownLeft, UpLeft };
void Describe(TypeBuilder<Direction>& type);

inline constexpr std::array kAllDirections{Direction::Up,   Direction::UpRight,  Direction::DownRight,
                                           Direction::Down, Direction::DownLeft, Direction::UpLeft};

// Angles are in degrees, clockwise from up; y points up.
inline namespace DirectionExtension {

float AngleDegrees(Direction direction);
// 360 in place of 0 when that is the shorter turn from `previousRotation`.
float AngleDegreesFromRotation(Direction direction, float previousRotation);
Vec2 AngleToVector2(float degrees);
Vec2 ToDirVector(Direction direction);

Direction Opposite(Direction direction);
// The upward direction of the same axis.
Direction EnsureUpright(Direction direction);
// Turned clockwise by steps of 60 degrees.
Direction Shift(Direction direction, int amount);

// The nearest without wrapping round, so 350 gives UpLeft; a tie goes to the earlier direction.
Direction ApproximateFromAngle(float degrees);
// Points back along the vector: from a position on the board towards its middle.
Direction ApproximateFromDirVector(Vec2 vector);

}  // namespace DirectionExtension

}  // namespace tobrin::core
