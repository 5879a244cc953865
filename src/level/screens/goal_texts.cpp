/*
 * Turns a goal type, a session or a view's parameters into what the level's screens show: a
 * translated pattern, an icon, a finished goal text, or a set of flow parameters. The functions
 * keep no state, so they can be called in any order.
 */
#include "level/screens/goal_texts.h"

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
  switch (goalType) {
    case GoalType::CollectDropPieces: return L::Get("Bring down {0} clams");
    case GoalType::RemoveWaffles: return L::Get("Clear {0} waffles");
    case GoalType::FreePieces: return L::Get("Free {0} snacks");
    case GoalType::CollectPieces: return L::Get("Collect {0} snacks");
    case GoalType::RemoveJumperMonsters: return L::Get("Catch {0} jumpers");
    case GoalType::Gate: return L::Get("Earn {0} points in each quest");
    case GoalType::HitPowerPieceByOtherPowerPiece:
    case GoalType::ConnectPowerPieces: return L::Get("Link {0} power snacks");
    // These cases, like a value that has no case, leave the switch and get the points pattern
    // below.
    case GoalType::Points:
    case GoalType::UNUSED_RemoveRocks:
    case GoalType::UNUSED_RemoveWeb: break;
  }
  return L::Get("Score {0} points");
}

void ShowGoalIcon(ui::UISprite& sprite, GoalType goalType) {
  const GoalIcon icon = InGameGoalIcon(goalType);
  sprite.SetAtlas(Resources::Require<ui::UIAtlas>(icon.atlas));
  sprite.SetSpriteName(icon.sprite);
}

std::string GoalTargetText(const LevelSession& session) {
  const auto& goals = platform::Database::Get<puzzle::GoalsDatabase>();
  // The session must have a level here, so callers test Level() first. The database's text
  // receives the formatted amount as its first argument and the available moves as its second.
  const puzzle::Level& level = *session.Level();
  return Format(goals.GetTextForGoalType(level.goalType), L::FormatNumber(session.GoalAmount()),
                level.MovesAvailable());
}

std::shared_ptr<LevelFlowParameters> FlowParametersOf(const views::ViewParameters& parameters) {
  if (parameters.Has(0)) return parameters.Get<std::shared_ptr<LevelFlowParameters>>(0);
  // Apart from the type and the title, this placeholder keeps the defaults of LevelFlowParameters,
  // so callers get an object to read either way.
  auto data = std::make_shared<LevelFlowParameters>();
  data->levelType = LevelType::Normal;
  data->titleText = L::Get("Level");
  return data;
}

}  // namespace tobrin::level
