// The board's frame: back to front, one hexagon of each pass for every enabled cell, so that their union outlines any
// board, with the areas where it is surely opaque, which hide the stage behind the board.

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/assets/template.h"
#include "engine/render/cached_drawing.h"
#include "engine/scene/scene_object.h"
#include "level/game/game_view.h"
#include "puzzle/board/game_board.h"
#include "puzzle/cells/board_cell_mesh.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::level {
namespace {

// The corners of the hexagon that every pass of the frame strokes, flat side up, around its cell; its own corners are
// rounded outwards, so this lies inside it.
constexpr std::array<Vec2, 12> kFrameHexagon{{{42, -3.8f},
                                              {42, 3.8f},
                                              {24.3f, 34.5f},
                                              {17.7f, 38.3f},
                                              {-17.7f, 38.3f},
                                              {-24.3f, 34.5f},
                                              {-42, 3.8f},
                                              {-42, -3.8f},
                                              {-24.3f, -34.5f},
                                              {-17.7f, -38.3f},
                                              {17.7f, -38.3f},
                                              {24.3f, -34.5f}}};

// How far from the hexagon's edge a point is, less than zero inside it.
float DistanceFromFrameHexagon(Vec2 point) {
  float inside = -INFINITY;
  for (size_t i = 0, j = kFrameHexagon.size() - 1; i < kFrameHexagon.size(); j = i++) {
    const Vec2 a = kFrameHexagon[j], b = kFrameHexagon[i];
    const Vec2 outwards = glm::normalize(Vec2(b.y - a.y, a.x - b.x));
    inside = std::max(inside, glm::dot(point - a, outwards));
  }
  if (inside <= 0) return inside;
  float nearest = INFINITY;
  for (size_t i = 0, j = kFrameHexagon.size() - 1; i < kFrameHexagon.size(); j = i++) {
    const Vec2 a = kFrameHexagon[j], edge = kFrameHexagon[i] - a;
    const float along = std::clamp(glm::dot(point - a, edge) / glm::dot(edge, edge), 0.f, 1.f);
    nearest = std::min(nearest, glm::length(point - (a + along * edge)));
  }
  return nearest;
}

// Where the frame is surely opaque: the few largest rectangles of the board's space that lie inside one of the
// hexagons, each given with how far its pass's stroke reaches beyond the hexagon, by more than the blur of its drawn
// edge at any size.
std::vector<Rect> OpaqueCover(const std::vector<std::pair<Vec2, float>>& hexagons) {
  constexpr float kStep = 4, kBlur = 3, kHalfWidth = 44.2f;
  constexpr size_t kMostRectangles = 12;
  constexpr int kLeastSide = 8;  // in steps: a smaller one spares too little to be drawn by itself
  if (hexagons.empty()) return {};
  Vec2 low(INFINITY), high(-INFINITY);
  for (const auto& [centre, reach] : hexagons) {
    low = glm::min(low, centre - Vec2(kHalfWidth + reach));
    high = glm::max(high, centre + Vec2(kHalfWidth + reach));
  }
  const int columns = CeilToInt((high.x - low.x) / kStep), rows = CeilToInt((high.y - low.y) / kStep);
  std::vector<uint8_t> covered(static_cast<size_t>(columns) * rows), corners;
  for (const auto& [centre, reach] : hexagons) {
    const int left = std::max(0, FloorToInt((centre.x - kHalfWidth - reach - low.x) / kStep));
    const int right = std::min(columns, CeilToInt((centre.x + kHalfWidth + reach - low.x) / kStep));
    const int bottom = std::max(0, FloorToInt((centre.y - kHalfWidth - reach - low.y) / kStep));
    const int top = std::min(rows, CeilToInt((centre.y + kHalfWidth + reach - low.y) / kStep));
    const int width = right - left + 1;
    corners.assign(static_cast<size_t>(width) * (top - bottom + 1), 0);
    for (int row = bottom; row <= top; ++row) {
      for (int column = left; column <= right; ++column) {
        const Vec2 corner = low + Vec2(column, row) * kStep - centre;
        corners[(row - bottom) * width + column - left] = DistanceFromFrameHexagon(corner) <= reach - kBlur;
      }
    }
    // The hexagon is convex, so a square whose corners lie inside it lies inside whole.
    for (int row = bottom; row < top; ++row) {
      for (int column = left; column < right; ++column) {
        const size_t at = (row - bottom) * width + column - left;
        if (corners[at] && corners[at + 1] && corners[at + width] && corners[at + width + 1])
          covered[static_cast<size_t>(row) * columns + column] = 1;
      }
    }
  }

  // The largest rectangle of covered squares, again and again, each taken out of what the next may use.
  std::vector<Rect> cover;
  std::vector<int> heights(columns + 1), stack;
  while (cover.size() < kMostRectangles) {
    struct {
      int area = 0, left = 0, right = 0, top = 0, height = 0;
    } best;
    std::ranges::fill(heights, 0);
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column)
        heights[column] = covered[static_cast<size_t>(row) * columns + column] ? heights[column] + 1 : 0;
      stack.clear();
      for (int column = 0; column <= columns; ++column) {
        while (!stack.empty() && heights[stack.back()] >= heights[column]) {
          const int height = heights[stack.back()];
          stack.pop_back();
          const int left = stack.empty() ? 0 : stack.back() + 1;
          if (height >= kLeastSide && column - left >= kLeastSide && height * (column - left) > best.area)
            best = {height * (column - left), left, column, row + 1, height};
        }
        stack.push_back(column);
      }
    }
    if (best.area == 0) break;
    for (int row = best.top - best.height; row < best.top; ++row)
      std::fill_n(covered.begin() + static_cast<ptrdiff_t>(row) * columns + best.left, best.right - best.left, 0);
    cover.push_back(Rect::FromMinMax(low + Vec2(best.left, best.top - best.height) * kStep,
                                     low + Vec2(best.right, best.top) * kStep));
  }
  return cover;
}

}  // namespace

bool GameView::IsSurrounded(const puzzle::Hex& cell) {
  const puzzle::Cells around = cell.GetNeighboors();
  return around.size() == 6 &&
         std::ranges::none_of(around, [](const Ref<puzzle::Hex>& other) { return other->Disabled(); });
}

void GameView::BuildFrame() {
  if (frame) frame->Destroy();
  frame = SceneObject::Create("Frame", Ref<SceneObject>(&board->Owner()));
  frame->SetLayer(board->Owner().Layer());
  // The frame never changes within a level, and the cells' faces in front of it seldom do, so its opaque passes and
  // the faces are drawn once and shown as one picture; the pieces and all that the cells show over their faces are
  // drawn as they are. The shadow, which is see-through all over, is too: a picture of it would round its blends
  // differently.
  const Ref<SceneObject> opaque = SceneObject::Create("Opaque", frame);
  opaque->SetLayer(frame->Layer());
  const Ref<CachedDrawing> picture = board->Owner().GetOrAddComponent<CachedDrawing>();
  picture->partsNamed = {opaque->name};
  for (const Ref<puzzle::Hex>& cell : board->BoardCells()) {
    if (!cell->cellMesh) continue;
    picture->partsNamed.push_back(cell->cellMesh->Owner().name);
    break;
  }
  std::vector<std::pair<Vec2, float>> hexagons;
  const size_t passes = std::min(framePasses.size(), kFramePassOffsets.size());
  for (size_t pass = 0; pass < passes; ++pass) {
    const bool lastPass = pass + 1 == passes;
    for (const Ref<puzzle::Hex>& cell : board->BoardCells()) {
      if (cell->Disabled()) continue;
      if (!lastPass && IsSurrounded(*cell)) continue;
      const Ref<SceneObject> piece = framePasses[pass]->Instantiate(pass == 0 ? frame : opaque);
      piece->SetLocalPosition(cell->LocalPosition() + kFramePassOffsets[pass]);
      piece->SetLayerRecursively(frame->Layer());
      if (pass == 1 || lastPass) hexagons.emplace_back(Vec2(cell->LocalPosition()), kFramePassReach[pass]);
    }
  }
  picture->opaqueAreas = OpaqueCover(hexagons);
}

}  // namespace tobrin::level
