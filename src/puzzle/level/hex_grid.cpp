/*
 * Does the geometry and neighbour arithmetic of a hexagon grid stored as a flat list, column by
 * column. An index is turned into a column and row, moved by an offset that depends on the
 * column's parity, checked against the edges and turned back. Cell centres use the same order, so
 * point i belongs to cell i.
 */
#include "puzzle/level/hex_grid.h"

#include <array>

#include <fmt/format.h>

namespace tobrin::puzzle {

std::string Coord::ToString() const { return fmt::format("[{},{}]", x, y); }

namespace HexGridUtils {
namespace {

// By the parity of the column, then by direction.
constexpr std::array<std::array<Coord, 6>, 2> kNeighboorLookup{{
    {{{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}}},
    {{{0, 1}, {1, 1}, {1, 0}, {0, -1}, {-1, 0}, {-1, 1}}},
}};

}  // namespace

Vec2 GetCellCenter(float cellSize, int numX, int numY, Coord coord, bool centered) {
  const float height = cellSize * kWidthToHeight;
  // Columns lie three quarters of a width apart. With three columns of size 100 the centres run
  // from 0 to 150, and 75 is taken off.
  const float bx = centered ? static_cast<float>(numX - 1) * cellSize * 3 * 0.25f * 0.5f : 0;
  // The raised odd columns add half a row, so the centres span numY - 0.5 heights.
  const float by = centered ? height * (static_cast<float>(numY) - 0.5f) * 0.5f : 0;
  float x = 0;
  for (int column = 0; column < coord.x; ++column) x += 0.75f * cellSize;
  float y = 0;
  for (int row = 0; row < coord.y; ++row) y += height;
  if (coord.x % 2 != 0) y += height / 2;
  return {x - bx, y - by};
}

std::vector<Vec2> GenerateHexagonGrid(float cellSize, int numX, int numY, bool centered) {
  std::vector<Vec2> points;
  points.reserve(static_cast<size_t>(numX * numY));
  for (int x = 0; x < numX; ++x) {
    for (int y = 0; y < numY; ++y) points.push_back(GetCellCenter(cellSize, numX, numY, {x, y}, centered));
  }
  return points;
}

Coord GetNeighboorNoConstraint(int numY, int index, Direction dir) {
  const Coord at = GetCoordFromIndex(numY, index);
  // With five rows, index 7 is [1,2]; direction 1 adds [1,1] in an odd column and gives [2,3].
  // From [0,2] the same direction adds [1,0].
  const Coord offset = kNeighboorLookup.at(static_cast<size_t>(at.x % 2 != 0)).at(static_cast<size_t>(dir));
  return {at.x + offset.x, at.y + offset.y};
}

int GetNeighboor(int numX, int numY, int index, Direction dir) {
  const Coord to = GetNeighboorNoConstraint(numY, index, dir);
  // Checked before the index is made, since with five rows [1,5] would become 10, which is the
  // cell [2,0].
  if (to.x < 0 || to.x >= numX || to.y < 0 || to.y >= numY) return -1;
  return GetIndexFromCoord(numY, to.x, to.y);
}

std::vector<int> GetNeighboors(int numX, int numY, int index) {
  std::vector<int> neighboors;
  for (const Direction dir : kAllDirections) {
    if (const int neighboor = GetNeighboor(numX, numY, index, dir); neighboor != -1) neighboors.push_back(neighboor);
  }
  return neighboors;
}

int GetClosest(std::span<const Vec2> points, Vec2 p, float radius) {
  int best = -1;
  float bestDistance = 9999;
  for (size_t i = 0; i < points.size(); ++i) {
    const float distance = glm::distance(points[i], p);
    // Strictly nearer, so the first of equal points stays. The starting 9999 also caps a larger
    // radius.
    if (distance < radius && distance < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = distance;
    }
  }
  return best;
}

}  // namespace HexGridUtils

}  // namespace tobrin::puzzle
