#include "level/hud/goal_texts.h"

#include "base/text.h"
#include "engine/assets/resources.h"
#include "level/hud/goal_widgets.h"
#include "level/session/level_session.h"
#include "platform/database/database.h"
#include "puzzle/databases/goals_database.h"
#include "puzzle/level/level.h"
#include "ui/sprites/ui_sprite.h"
#include "views/localization/l.h"

namespace tobrin::level {

using platform::GoalType;

std::string GoalTextPattern(GoalType goalType) {
  return platform::Database::Get<puzzle::GoalsDatabase>().GetTextForGoalType(goalType);
}

void ShowGoalIcon(ui::UISprite& sprite, GoalType goalType) {
  const GoalIcon icon = InGameGoalIcon(goalType);
  // Atlas and name change together, since the Gate icon is in "UI" and the others are in "Board".
  sprite.SetAtlas(Resources::Require<ui::UIAtlas>(icon.atlas));
  sprite.SetSpriteName(icon.sprite);
}

std::string GoalTargetText(const LevelSession& session) {
  const auto& goals = platform::Database::Get<puzzle::GoalsDatabase>();
  const puzzle::Level& level = *session.Level();
  return Format(goals.GetTextForGoalType(level.goalType), L::FormatNumber(session.GoalAmount()),
                level.MovesAvailable());
}

std::shared_ptr<LevelFlowParameters> FlowParametersOf(const views::ViewParameters& parameters) {
  if (parameters.Has(0)) return parameters.Get<std::shared_ptr<LevelFlowParameters>>(0);
  // Made anew on each call, so two screens opened without parameters share no state.
  auto data = std::make_shared<LevelFlowParameters>();
  data->levelType = LevelType::Normal;
  data->titleText = L::Get("Level");
  return data;
}

}  // namespace tobrin::level
