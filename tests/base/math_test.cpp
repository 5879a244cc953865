/*
 * Checks rounding, flooring and Euler angle conversion, with exact results for integers and small
 * tolerances for vectors.
 */
#include "base/math.h"

#include <limits>

#include <gtest/gtest.h>

namespace tobrin {
namespace {

TEST(Math, RoundsHalvesToEvenAndSaturates) {
  EXPECT_EQ(RoundToInt(2.5), 2);
  EXPECT_EQ(RoundToInt(3.5), 4);
  EXPECT_EQ(RoundToInt(-0.5), 0);
  // Input out of range ends at the nearest limit and NaN gives 0, where a plain cast would be
  // undefined.
  EXPECT_EQ(RoundToInt(1e30), std::numeric_limits<int>::max());
  EXPECT_EQ(FloorToInt(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(Math, EulerAnglesSurviveTheRoundTrip) {
  for (const Vec3& angles : {Vec3(0, 0, 270), Vec3(0, 180, 0), Vec3(30, 200, 45)}) {
    EXPECT_LT(glm::distance(ToEuler(FromEuler(angles)), angles), 0.01f);
  }
  EXPECT_LT(glm::distance(FromEuler({0, 0, 90}) * Vec3(1, 0, 0), Vec3(0, 1, 0)), 1e-5f);
}

}  // namespace
}  // namespace tobrin
