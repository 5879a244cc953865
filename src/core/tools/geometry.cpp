/*
 * Computes enclosing rectangles and the angles of directions.
 */
#include "core/tools/geometry.h"

namespace tobrin::core {

Rect RectUtils::GetBounds(std::span<const Rect> rectangles) {
  if (rectangles.empty()) return {};
  // Starting from the first rectangle instead of zero keeps the origin out of the bounds.
  Vec2 min = rectangles.front().Min();
  Vec2 max = rectangles.front().Max();
  for (const Rect& rectangle : rectangles) {
    min = glm::min(min, rectangle.Min());
    max = glm::max(max, rectangle.Max());
  }
  return Rect::FromMinMax(min, max);
}

float MathExtensions::DirectionToDegrees(Vec2 direction) {
  const float degrees = glm::degrees(std::atan2(direction.y, direction.x));
  // atan2 gives negative angles below the x axis: (0, -1) is -90 and becomes 270.
  return degrees < 0 ? degrees + 360 : degrees;
}

}  // namespace tobrin::core
