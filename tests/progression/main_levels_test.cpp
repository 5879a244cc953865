#include "progression/main/main_levels.h"

#include <gmock/gmock.h>

#include "fixtures/base/throws_with.h"
#include "progression_fixture.h"

namespace tobrin::progression {
namespace {

// Three levels, a gate, two levels: the gate's dot carries the number of the level before it.
struct MainLevelsTest : MainMapTest {
  MainLevelsTest() { Make("LLLGLL"); }
};

TEST_F(MainLevelsTest, TellsTheFarthestLevelAndTheNumbersOnTheDots) {
  Complete(0, 100, 1);
  Complete(1, 100, 1);
  manager->Save();
  const auto levels = MainLevelsAdaptorSystemBuilder::Build(manager, collection).MainLevels;
  EXPECT_EQ(levels->GetFarthestUnlockedLevelIndex(), 2);
  for (const auto& [index, human] : std::vector<std::pair<int, int>>{{0, 1}, {2, 3}, {3, 3}, {4, 4}, {5, 5}}) {
    EXPECT_EQ(levels->GetHumanNumberFromLevelIndex(index), human) << index;
  }
  EXPECT_THAT([&] { levels->GetHumanNumberFromLevelIndex(6); }, ThrowsWith<IndexError>("no level at index 6"));
  EXPECT_THAT([&] { levels->GetHumanNumberFromLevelIndex(-1); }, ThrowsWith<IndexError>("no level at index -1"));
}

}  // namespace
}  // namespace tobrin::progression
