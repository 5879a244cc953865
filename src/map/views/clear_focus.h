#pragma once

#include <span>

#include "base/math.h"

namespace tobrin::map {

// How far to move the map across the screen, in pixels along y, from where the focus would put it, so that the
// focused dot and those after it stand clear of what the layers over the map cover. The dots and the covers are
// rectangles on the screen as the map stands; the first dot is the focused one and stays whole on the screen. Dots
// wholly on the screen come before those that stand clear beyond its edge; the move is the least of those that do,
// and 0 where none does. Among those, a little farther, one where none of `texts` (what stands on the map beyond
// those dots, as a present's countdown) lies partly under a cover comes first, so that no text reads as a part of it.
float ClearFocusShift(std::span<const Rect> dots, std::span<const Rect> covers, Rect screen,
                      std::span<const Rect> texts = {});

}  // namespace tobrin::map
