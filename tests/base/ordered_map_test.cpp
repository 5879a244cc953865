/*
 * Drives one map through growth, overwriting and removal, and looks keys up between the steps.
 */
#include "base/ordered_map.h"

#include <gtest/gtest.h>

namespace tobrin {
namespace {

TEST(OrderedMap, KeepsItsOrderAndFindsItsKeysWhileItGrowsAndShrinks) {
  OrderedMap<int, int> map;
  for (int key = 99; key >= 0; --key) map.Add(key * 1024, key);
  // Set keeps the place of a present key: 99 was added first, so its -1 still leads the values.
  map.Set(99 * 1024, -1);
  EXPECT_THROW(map.Add(0, 0), ArgumentError);

  for (int key = 0; key < 97; ++key) {
    ASSERT_TRUE(map.Remove(key * 1024));
    ASSERT_FALSE(map.Contains(key * 1024));
    ASSERT_EQ(map.At((key + 1) * 1024), key + 1);
  }
  EXPECT_TRUE(std::ranges::equal(map.Values(), std::array{-1, 98, 97}));
  EXPECT_THROW(map.At(0), KeyError);
}

}  // namespace
}  // namespace tobrin
