#pragma once

#include <string>

#include "platform/database/goal_type.h"

namespace tobrin::level {

// TODO(goals-database): read the goal texts and icons from the goals database once it has content; until then the
// screens state each goal type with these.
// Translated; {0} stands for the amount.
std::string GoalTextPattern(platform::GoalType goalType);
// A sprite that shows the goal, from the board's own art.
const char* GoalSpriteName(platform::GoalType goalType);

}  // namespace tobrin::level
