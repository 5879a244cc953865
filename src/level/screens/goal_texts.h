#pragma once

#include <string>

#include "level/flow/level_flow_parameters.h"
#include "platform/database/goal_type.h"
#include "views/view/view_parameters.h"

namespace tobrin::level {

// TODO(goals-database): read the goal texts and icons from the goals database once it has content; until then the
// screens state each goal type with these.
// Translated; {0} stands for the amount.
std::string GoalTextPattern(platform::GoalType goalType);
// A sprite that shows the goal, from the board's own art.
const char* GoalSpriteName(platform::GoalType goalType);

// The flow's parameters that a level screen is shown with; a screen shown without any, as from the developer tools,
// shows a level that is not there. A parameter of another type is a cast error.
std::shared_ptr<LevelFlowParameters> FlowParametersOf(const views::ViewParameters& parameters);

}  // namespace tobrin::level
