#pragma once

#include <span>
#include <string>
#include <vector>

#include "base/math.h"
#include "core/direction.h"

namespace tobrin::puzzle {

// A column from the left and a row from the bottom.
struct Coord {
  bool operator==(const Coord&) const = default;
  // "[3,5]"
  std::string ToString() const;

  int x = 0;
  int y = 0;
};

// Flat-topped hexagons in columns, of which the odd ones sit half a row higher. Cells count column by column, each from
// the bottom. A cell's size is its width from corner to corner.
namespace HexGridUtils {

inline constexpr float kWidthToHeight = 0.8660254f;
inline constexpr float kHeightToWidth = 1.1547005f;

constexpr int GetIndexFromCoord(int numY, int x, int y) { return y + numY * x; }
constexpr Coord GetCoordFromIndex(int numY, int i) { return {i / numY, i % numY}; }

// Also for a place outside the grid.
Vec2 GetCellCenter(float cellSize, int numX, int numY, Coord coord, bool centered);
std::vector<Vec2> GenerateHexagonGrid(float cellSize, int numX, int numY, bool centered);

// -1 beyond the edge.
int GetNeighboor(int numX, int numY, int index, Direction dir);
Coord GetNeighboorNoConstraint(int numY, int index, Direction dir);
std::vector<int> GetNeighboors(int numX, int numY, int index);

// The first of the nearest points, or -1 when none is nearer than `radius`.
int GetClosest(std::span<const Vec2> points, Vec2 p, float radius);

}  // namespace HexGridUtils

}  // namespace tobrin::puzzle
