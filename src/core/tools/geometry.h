#pragma once

#include <ranges>
#include <span>

#include "base/math.h"

namespace tobrin::core {

namespace RectUtils {

// The smallest rectangle around all of them; the zero rectangle for none.
Rect GetBounds(std::span<const Rect> rectangles);

}  // namespace RectUtils

namespace MathExtensions {

// Counter-clockwise from the x axis, from 0 to 360.
float DirectionToDegrees(Vec2 direction);

// NaN when there are no numbers.
float Average(const std::ranges::sized_range auto& numbers) {
  float sum = 0;
  for (const auto number : numbers) sum += static_cast<float>(number);
  return sum / static_cast<float>(std::ranges::size(numbers));
}

}  // namespace MathExtensions

}  // namespace tobrin::core
