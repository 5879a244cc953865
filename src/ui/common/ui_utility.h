#pragma once

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "base/math.h"
#include "ui/common/ui_pivot.h"

namespace tobrin::engine {
class SceneObject;
}

namespace tobrin::ui {

inline Vec2 TopLeft(Rect rect) { return {rect.x, rect.YMax()}; }
inline Vec2 TopRight(Rect rect) { return rect.Max(); }
inline Vec2 BottomLeft(Rect rect) { return rect.Min(); }
inline Vec2 BottomRight(Rect rect) { return {rect.XMax(), rect.y}; }

// Width over height, or 0 without a height.
inline float Aspect(Vec2 size) { return size.y == 0 ? 0 : size.x / size.y; }
inline Vec2 GetNormal(Vec2 vector) { return Normalized(Vec2(-vector.y, vector.x)); }

// The object's path in double quotes, for messages.
std::string GetHierarchyPath(const SceneObject& object);
// Joined with commas, and cut short with "..." when `maxLength` is above 0.
std::string ToConcatenatedString(std::span<const std::string> parameters, int maxLength);
// The order of names wherever the toolkit sorts by them: "a10" comes before "A2".
bool NameIsBefore(std::string_view a, std::string_view b);

// One place towards the front or the end, if there is one.
template <class T>
void MoveUp(std::vector<T>& list, const T& item) {
  const auto found = std::ranges::find(list, item);
  if (found != list.end() && found != list.begin()) std::iter_swap(found, found - 1);
}

template <class T>
void MoveDown(std::vector<T>& list, const T& item) {
  const auto found = std::ranges::find(list, item);
  if (list.end() - found > 1) std::iter_swap(found, found + 1);
}

namespace UIUtility {

Vec2 CorrectSizeToAspect(Vec2 size, float wantedAspect, AspectCorrection correction);
float FindScaleFactorToFit(Vec2 size, Vec2 inside, AspectCorrection correction);

// These give a size the screen's shape: by its height, by its width, or by whichever has to grow.
Vec2 AdjustHeightForScreenAspect(Vec2 size);
Vec2 AdjustWidthForScreenAspect(Vec2 size);
Vec2 AdjustSizeForScreenAspect(Vec2 size);

// Cells row by row from the top left. The grid is centred on `center`, or else its first cell is.
std::vector<Vec3> GetPositionsForGridLayout(Vec2 cellSize, int rows, int columns, Vec3 center = {},
                                            bool centerAligned = true);
std::vector<Rect> GetRectsForGridLayout(Vec2 center, Vec2 cellSize, int rows, int columns, bool centerAligned);
// Pages lie side by side to the right of the first, which is centred on the origin.
std::vector<Rect> GetPagedGridRects(int rowsInPage, int columnsInPage, Vec2 pageSize, int amount);

}  // namespace UIUtility
}  // namespace tobrin::ui
