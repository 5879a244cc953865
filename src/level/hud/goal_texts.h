#pragma once

#include <string>

#include "level/session/level_flow_parameters.h"
#include "platform/database/goal_type.h"
#include "views/view/view_parameters.h"

namespace tobrin::ui {
class UISprite;
}

namespace tobrin::level {

// The goals database's text of a goal type, translated: {0} stands for the amount and {1} for the moves.
std::string GoalTextPattern(platform::GoalType goalType);
// Shows the goal's icon on the sprite, from the board's art or the game's.
void ShowGoalIcon(ui::UISprite& sprite, platform::GoalType goalType);

class LevelSession;
// What the session's level asks for, with its amount and moves: "Score 1,500 points in 20 moves".
std::string GoalTargetText(const LevelSession& session);

// The flow's parameters that a level screen is shown with; a screen shown without any, as from the developer tools,
// shows a level that is not there. A parameter of another type is a cast error.
std::shared_ptr<LevelFlowParameters> FlowParametersOf(const views::ViewParameters& parameters);

}  // namespace tobrin::level
