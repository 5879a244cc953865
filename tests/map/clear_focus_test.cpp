#include "map/views/clear_focus.h"

#include <vector>

#include <gtest/gtest.h>

namespace tobrin::map {
namespace {

// Three dots 96 by 84, 160 apart upwards from the focused one, and what lies over them: how far the focus moves them.
TEST(ClearFocus, MovesTheDotsTheLeastThatClearsThemAndKeepsTheFocusedOneInSight) {
  const Rect tall{0, 0, 400, 800}, low{0, 0, 400, 300};
  const struct {
    const char* name;
    Rect screen;
    std::vector<Rect> covers;
    float shift;
  } cases[] = {
      {"nothing over them", tall, {}, 0},
      {"a column beside them", tall, {{0, 0, 150, 800}}, 0},
      {"a bar over the last", tall, {{0, 700, 400, 100}}, -60},
      {"the bar and a button below", tall, {{0, 700, 400, 100}, {0, 300, 400, 60}}, -140},
      {"no room for all three: the last beyond the edge", low, {{0, 260, 400, 40}}, 32},
      {"nowhere clear", tall, {{0, 0, 400, 800}}, 0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    const float middle = test.screen.height / 2;
    const std::vector<Rect> dots{Rect::FromCenter({200, middle}, {96, 84}),
                                 Rect::FromCenter({200, middle + 160}, {96, 84}),
                                 Rect::FromCenter({200, middle + 320}, {96, 84})};
    EXPECT_FLOAT_EQ(ClearFocusShift(dots, test.covers, test.screen), test.shift);
  }
}

}  // namespace
}  // namespace tobrin::map
