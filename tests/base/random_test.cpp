/*
 * Checks that a saved state carries over to another generator and that integer ranges leave out
 * their maximum.
 */
#include "base/random.h"

#include <climits>
#include <set>

#include <gtest/gtest.h>

namespace tobrin {
namespace {

TEST(RandomGenerator, GoesOnFromASavedState) {
  RandomGenerator first(7), second;
  first.NextBits();
  second.SetState(first.State());
  EXPECT_EQ(first.NextDouble(), second.NextDouble());
  EXPECT_NE(RandomGenerator(7).NextBits(), RandomGenerator(8).NextBits());
}

TEST(RandomGenerator, RangesReachEveryNumberButTheMaximum) {
  RandomGenerator random(1);
  std::set<int> seen;
  for (int draw = 0; draw < 200; ++draw) seen.insert(random.Range(-2, 2));
  EXPECT_EQ(seen, (std::set{-2, -1, 0, 1}));
  EXPECT_EQ(random.Range(5, 5), 5);
  // This range is 2^32 - 1 wide, so its width does not fit an int.
  EXPECT_LT(random.Range(INT_MIN, INT_MAX), INT_MAX);
}

}  // namespace
}  // namespace tobrin
