/*
 * Pins down the arithmetic of a hexagonal board kept as one flat list, column after column. Index,
 * coordinate, neighbour and position must all agree on that layout. The tests go from the index
 * formula to neighbours, then to the generated points and the search for the closest one.
 */
#include "puzzle/level/hex_grid.h"

namespace tobrin::puzzle {
namespace {

using namespace HexGridUtils;
using testing::ElementsAre;
using testing::FloatNear;

TEST(HexGrid, IndicesRunColumnByColumnFromTheBottom) {
  EXPECT_EQ(GetCoordFromIndex(9, 0), (Coord{0, 0}));
  EXPECT_EQ(GetCoordFromIndex(9, 8), (Coord{0, 8}));
  EXPECT_EQ(GetCoordFromIndex(9, 9), (Coord{1, 0}));
  EXPECT_EQ(GetCoordFromIndex(9, 80), (Coord{8, 8}));
  EXPECT_EQ(GetIndexFromCoord(9, 3, 5), 32);
  EXPECT_EQ((Coord{3, 5}).ToString(), "[3,5]");
}

// From an odd column the upper diagonals gain a row and the lower ones keep it; from an even
// column the upper ones keep it and the lower ones lose one. So 9, which is [1,0], has [2,1], or 2
// * 9 + 1 = 19, up right. A neighbour off the board is -1.
TEST(HexGrid, OddColumnsSitHalfARowHigher) {
  struct Case {
    int index;
    Direction dir;
    int expected;
  };
  const Case cases[] = {
      {9, Direction::UpRight, 19},    {0, Direction::UpRight, 9},    {0, Direction::Down, -1},
      {0, Direction::DownLeft, -1},   {9, Direction::DownRight, 18}, {9, Direction::DownLeft, 0},
      {9, Direction::UpLeft, 1},      {40, Direction::Up, 41},       {40, Direction::UpLeft, 31},
      {40, Direction::DownRight, 48}, {80, Direction::UpRight, -1},  {8, Direction::Up, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetNeighboor(9, 9, c.index, c.dir), c.expected) << c.index << " " << static_cast<int>(c.dir);
  }
  EXPECT_EQ(GetNeighboorNoConstraint(9, 0, Direction::DownLeft), (Coord{-1, -1}));
}

TEST(HexGrid, NeighbourhoodIsSymmetric) {
  for (int i = 0; i < 81; ++i) {
    for (const Direction dir : kAllDirections) {
      const int other = GetNeighboor(9, 9, i, dir);
      if (other >= 0) EXPECT_EQ(GetNeighboor(9, 9, other, Opposite(dir)), i) << i;
    }
  }
  EXPECT_THAT(GetNeighboors(9, 9, 0), ElementsAre(1, 9));
  EXPECT_EQ(GetNeighboors(9, 9, 8).size(), 3u);
  EXPECT_EQ(GetNeighboors(9, 9, 40).size(), 6u);
}

// Rows lie 86.6 apart and odd columns 43.3 higher, so the grid is 8 * 86.6 + 43.3 = 736.1 high,
// and half of that puts the first point at -368.06.
TEST(HexGrid, CentredGridPutsTheMiddleAtTheOrigin) {
  const std::vector<Vec2> points = GenerateHexagonGrid(100, 9, 9, true);
  ASSERT_EQ(points.size(), 81u);
  EXPECT_THAT(points[0].x, FloatNear(-300, 1e-3f));
  EXPECT_THAT(points[0].y, FloatNear(-368.06f, 1e-2f));
  EXPECT_THAT(points[9].x, FloatNear(-225, 1e-3f));
  EXPECT_THAT(points[9].y, FloatNear(-324.76f, 1e-2f));
  EXPECT_THAT(points[80].x, FloatNear(300, 1e-3f));
  EXPECT_EQ(GenerateHexagonGrid(100, 9, 9, false)[0], Vec2(0, 0));
}

TEST(HexGrid, ClosestPointMustLieStrictlyWithinTheRadius) {
  const std::vector<Vec2> points{{0, 0}, {10, 0}, {10, 0}};
  EXPECT_EQ(GetClosest(points, {9, 0}, 5), 1);  // the earlier of two equal ones
  // Both neighbours are exactly 5 away, which is already too far.
  EXPECT_EQ(GetClosest(points, {5, 0}, 5), -1);
  EXPECT_EQ(GetClosest(points, {4, 0}, 5), 0);
}

}  // namespace
}  // namespace tobrin::puzzle
