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
// How much farther than the least move that clears the dots, in screens, the map moves to cut no text.
constexpr float kTextRoom = 0.15f;

Rect Moved(Rect rect, float shift) { return {rect.x, rect.y + shift, rect.width, rect.height}; }

// Whether two rectangles share more than the edge of a shadow.
bool Meet(Rect one, Rect other) {
  const float across = std::min(one.XMax(), other.XMax()) - std::max(one.x, other.x);
  const float along = std::min(one.YMax(), other.YMax()) - std::max(one.y, other.y);
  return across > kTouching && along > kTouching;
}

bool Covered(Rect dot, std::span<const Rect> covers) {
  return std::ranges::any_of(covers, [dot](Rect cover) { return Meet(dot, cover); });
}

bool Inside(Rect rect, Rect screen) {
  return rect.x >= screen.x && rect.XMax() <= screen.XMax() && rect.y >= screen.y && rect.YMax() <= screen.YMax();
}

bool Beyond(Rect rect, Rect screen) { return rect.YMax() <= screen.y || rect.y >= screen.YMax(); }

// A text that shares some of its letters with a cover, and not all: it reads as a part of what covers it, as a
// countdown's last digits beside the coin bar's button.
bool Cut(Rect text, std::span<const Rect> covers) {
  return std::ranges::any_of(covers, [text](Rect cover) { return Meet(text, cover) && !Inside(text, cover); });
}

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

bool CutsAny(std::span<const Rect> texts, std::span<const Rect> covers, float shift) {
  return std::ranges::any_of(texts, [&](Rect text) { return Cut(Moved(text, shift), covers); });
}

}  // namespace

float ClearFocusShift(std::span<const Rect> dots, std::span<const Rect> covers, Rect screen,
                      std::span<const Rect> texts) {
  if (dots.empty() || screen.height <= 0) return 0;
  std::optional<float> best;
  // Twice the rank of the dots, and one more where a text is cut.
  int bestRank = 4;
  std::optional<float> firstClear;
  for (float distance = 0; distance <= screen.height; distance += kStep) {
    if (firstClear && distance > *firstClear + kTextRoom * screen.height) break;
    for (const float shift : {distance, -distance}) {
      const std::optional<int> dotsRank = Rank(dots, covers, screen, shift);
      if (!dotsRank) continue;
      const int rank = 2 * *dotsRank + (CutsAny(texts, covers, shift) ? 1 : 0);
      if (rank >= bestRank) continue;
      best = shift;
      bestRank = rank;
      if (*dotsRank == 0 && !firstClear) firstClear = distance;
    }
    if (bestRank == 0) break;
  }
  return best.value_or(0);
}

}  // namespace tobrin::map
