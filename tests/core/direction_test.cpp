/*
 * Checks turning round a ring of six directions and the choice of a direction from an angle or a
 * vector.
 */
#include "core/direction.h"

#include <gtest/gtest.h>

namespace tobrin {
namespace {

using enum Direction;

TEST(Direction, Turns) {
  EXPECT_EQ(Shift(UpLeft, 1), Up);
  EXPECT_EQ(Shift(Up, -7), UpLeft);
  EXPECT_EQ(Opposite(static_cast<Direction>(7)), Down);
  EXPECT_EQ(EnsureUpright(DownRight), UpLeft);
  EXPECT_EQ(EnsureUpright(UpLeft), UpLeft);
  // The result is the angle equivalent to Up that lies nearest the given rotation: 360 for 300,
  // and 0 on the tie at 180.
  EXPECT_EQ(AngleDegreesFromRotation(Up, 300), 360);
  EXPECT_EQ(AngleDegreesFromRotation(Up, 180), 0);
}

TEST(Direction, ApproximatesWithoutWrappingAndPointsBackAlongAVector) {
  // 350 stays UpLeft, whose own angle is 300, instead of wrapping round to Up.
  for (const auto& [degrees, direction] : {std::pair(30.f, Up), {30.1f, UpRight}, {350.f, UpLeft}, {-30.f, UpLeft}}) {
    EXPECT_EQ(ApproximateFromAngle(degrees), direction) << degrees;
  }
  for (const Direction direction : kAllDirections) {
    EXPECT_EQ(ApproximateFromDirVector(ToDirVector(direction)), Opposite(direction));
  }
  EXPECT_EQ(ApproximateFromDirVector({1, 0}), DownLeft);
  EXPECT_EQ(ApproximateFromDirVector({-1, 0}), UpRight);
  EXPECT_EQ(ApproximateFromDirVector({0, -1}), Up);
}

}  // namespace
}  // namespace tobrin
