#include "map/views/clear_focus.h"

#include <vector>

#include <gtest/gtest.h>

namespace tobrin::map {
namespace {

// Three dots 96 by 84, 160 apart upwards from the focused one, what lies over them and the texts that stand on the map
// beyond them: how far the focus moves them.
TEST(ClearFocus, MovesTheDotsTheLeastThatClearsThemAndKeepsTheFocusedOneInSight) {
  const Rect tall{0, 0, 400, 800}, low{0, 0, 400, 300};
  const struct {
    const char* name;
    Rect screen;
    std::vector<Rect> covers;
    float shift;
    std::vector<Rect> texts = {};
  } cases[] = {
      {"nothing over them", tall, {}, 0},
      {"a column beside them", tall, {{0, 0, 150, 800}}, 0},
      {"a bar over the last", tall, {{0, 700, 400, 100}}, -60},
      {"the bar and a button below", tall, {{0, 700, 400, 100}, {0, 300, 400, 60}}, -140},
      {"no room for all three: the last beyond the edge", low, {{0, 260, 400, 40}}, 32},
      {"nowhere clear", tall, {{0, 0, 400, 800}}, 0},
      // A countdown half under a bar in the corner goes below it, the least way; whole under it or clear, it stays.
      {"a text half under a bar", tall, {{0, 760, 140, 40}}, -8, {{100, 750, 80, 20}}},
      {"a text whole under a bar", tall, {{0, 760, 140, 40}}, 0, {{40, 770, 80, 20}}},
      {"a text clear of the bar", tall, {{0, 760, 140, 40}}, 0, {{100, 600, 80, 20}}},
      // The dots come first: a text is not cleared by moving them under a bar.
      {"a text that only the dots' cover would clear", tall, {{0, 700, 400, 100}}, -60, {{300, 690, 80, 20}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const float middle = test.screen.height / 2;
    const std::vector<Rect> dots{Rect::FromCenter({200, middle}, {96, 84}),
                                 Rect::FromCenter({200, middle + 160}, {96, 84}),
                                 Rect::FromCenter({200, middle + 320}, {96, 84})};
    EXPECT_FLOAT_EQ(ClearFocusShift(dots, test.covers, test.screen, test.texts), test.shift);
  }
}

}  // namespace
}  // namespace tobrin::map
