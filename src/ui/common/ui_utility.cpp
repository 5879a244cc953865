/*
 * Helpers for naming objects, ordering names, fitting sizes and laying out grids. The size
 * functions work from width over height, some with the screen's own, and the grid functions return
 * positions or rectangles with y pointing up, so later rows get smaller values.
 */
#include "ui/common/ui_utility.h"

#include "base/error.h"
#include "base/text.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_object.h"

namespace tobrin::ui {

std::string GetHierarchyPath(const SceneObject& object) { return '"' + object.Path() + '"'; }

std::string ToConcatenatedString(std::span<const std::string> parameters, int maxLength) {
  const std::string text = Join(parameters, ",");
  // The length is counted in code points, not bytes, so accented letters do not use up the limit
  // faster.
  if (maxLength <= 0 || std::cmp_less_equal(CountCodePoints(text), maxLength)) return text;
  return Substring(text, 0, std::max(maxLength - 4, 0)) + "...";
}

bool NameIsBefore(std::string_view a, std::string_view b) {
  while (!a.empty() && !b.empty()) {
    const char32_t first = ToLower(TakeCodePoint(a)), second = ToLower(TakeCodePoint(b));
    if (first != second) return first < second;
  }
  // One name is the beginning of the other, and the shorter goes first. Equal names give false, as
  // a sort's ordering requires.
  return !b.empty();
}

namespace UIUtility {

Vec2 CorrectSizeToAspect(Vec2 size, float wantedAspect, AspectCorrection correction) {
  // A square of 100 with a wanted aspect of 2 keeps its width for Fit, giving 100 by 50, and its
  // height for Fill, giving 200 by 100.
  const bool keepsWidth = (Aspect(size) < wantedAspect) == (correction == AspectCorrection::Fit);
  if (!keepsWidth) return {size.y * wantedAspect, size.y};
  return wantedAspect == 0 ? size : Vec2(size.x, size.x / wantedAspect);
}

float FindScaleFactorToFit(Vec2 size, Vec2 inside, AspectCorrection correction) {
  // Size 200 by 100 inside 100 by 100 gives 0.5 and 1: Fit takes 0.5, Fill takes 1. Neither side
  // of `size` may be 0.
  const Vec2 factors = inside / size;
  return correction == AspectCorrection::Fit ? std::min(factors.x, factors.y) : std::max(factors.x, factors.y);
}

Vec2 AdjustHeightForScreenAspect(Vec2 size) {
  return size.x > 0 ? Vec2(size.x, size.x / Aspect(Screen::Size())) : size;
}

Vec2 AdjustWidthForScreenAspect(Vec2 size) { return size.y > 0 ? Vec2(size.y * Aspect(Screen::Size()), size.y) : size; }

Vec2 AdjustSizeForScreenAspect(Vec2 size) {
  // For positive sizes both candidates have the same shape, so the maximum is simply the larger
  // one.
  return size.x > 0 ? glm::max(AdjustHeightForScreenAspect(size), AdjustWidthForScreenAspect(size)) : size;
}

std::vector<Vec3> GetPositionsForGridLayout(Vec2 cellSize, int rows, int columns, Vec3 center, bool centerAligned) {
  // Counted in cells: 2 rows of 3 columns start at (-1, 0.5) from the centre.
  const Vec2 first = centerAligned ? Vec2(1 - columns, rows - 1) / 2.f : Vec2();
  std::vector<Vec3> positions;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      positions.push_back(center + Vec3((first + Vec2(column, -row)) * cellSize, 0));
    }
  }
  return positions;
}

std::vector<Rect> GetRectsForGridLayout(Vec2 center, Vec2 cellSize, int rows, int columns, bool centerAligned) {
  std::vector<Rect> rects;
  for (const Vec3 position : GetPositionsForGridLayout(cellSize, rows, columns, {center, 0}, centerAligned)) {
    rects.push_back(Rect::FromCenter(position, cellSize));
  }
  return rects;
}

std::vector<Rect> GetPagedGridRects(int rowsInPage, int columnsInPage, Vec2 pageSize, int amount) {
  if (rowsInPage < 1 || columnsInPage < 1) throw ArgumentError("A page needs at least one row and one column.");
  const Vec2 cell = pageSize / Vec2(columnsInPage, rowsInPage);
  std::vector<Rect> rects;
  for (int item = 0; item < amount; ++item) {
    // With 2 rows of 3 columns, item 7 lands on page 1, row 0, column 1.
    const int page = item / (rowsInPage * columnsInPage);
    const int row = item / columnsInPage % rowsInPage;
    const int column = item % columnsInPage;
    // A rectangle starts at its bottom edge, hence `row + 1`.
    rects.push_back(
        {column * cell.x + page * pageSize.x - pageSize.x / 2, pageSize.y / 2 - (row + 1) * cell.y, cell.x, cell.y});
  }
  return rects;
}

}  // namespace UIUtility
}  // namespace tobrin::ui
