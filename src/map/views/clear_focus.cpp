#include "map/views/clear_focus.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace tobrin::map {
namespace {

// A move is tried every few pixels, each way from none.
constexpr float kStep = 4;
// A dot that shares this little with a cover is clear of it: the edge of a shadow.
constexpr float kTouching = 2;

Rect Moved(Rect rect, float shift) { return {rect.x, rect.y + shift, rect.width, rect.height}; }

bool Covered(Rect dot, std::span<const Rect> covers) {
  return std::ranges::any_of(covers, [dot](Rect cover) {
    const float across = std::min(dot.XMax(), cover.XMax()) - std::max(dot.x, cover.x);
    const float along = std::min(dot.YMax(), cover.YMax()) - std::max(dot.y, cover.y);
    return across > kTouching && along > kTouching;
  });
}

bool Inside(Rect rect, Rect screen) {
  return rect.x >= screen.x && rect.XMax() <= screen.XMax() && rect.y >= screen.y && rect.YMax() <= screen.YMax();
}

bool Beyond(Rect rect, Rect screen) { return rect.YMax() <= screen.y || rect.y >= screen.YMax(); }

// 0 when every dot is whole on the screen and clear, 1 when some stand clear beyond its edge instead, none when the
// focused dot is not whole on the screen or a dot is covered or cut by the edge.
std::optional<int> Rank(std::span<const Rect> dots, std::span<const Rect> covers, Rect screen, float shift) {
  int rank = 0;
  for (size_t index = 0; index < dots.size(); ++index) {
    const Rect dot = Moved(dots[index], shift);
    if (Inside(dot, screen)) {
      if (Covered(dot, covers)) return std::nullopt;
    } else if (index == 0 || !Beyond(dot, screen)) {
      return std::nullopt;
    } else {
      rank = 1;
    }
  }
  return rank;
}

}  // namespace

float ClearFocusShift(std::span<const Rect> dots, std::span<const Rect> covers, Rect screen) {
  if (dots.empty() || screen.height <= 0) return 0;
  std::optional<float> best;
  int bestRank = 2;
  for (float distance = 0; distance <= screen.height; distance += kStep) {
    for (const float shift : {distance, -distance}) {
      const std::optional<int> rank = Rank(dots, covers, screen, shift);
      if (!rank || *rank >= bestRank) continue;
      best = shift;
      bestRank = *rank;
    }
    if (bestRank == 0) break;
  }
  return best.value_or(0);
}

}  // namespace tobrin::map
