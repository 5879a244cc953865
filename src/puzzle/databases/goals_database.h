#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/template.h"
#include "platform/database/goal_type.h"

namespace tobrin::puzzle {

// What the screens show for each kind of goal: `Database::Get<GoalsDatabase>()`. Sprites are in the atlas "Board", and
// a template is null where the goal has none.
class GoalsDatabase final : public Asset, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<GoalsDatabase>& type);

  const std::string& GetSpriteNameForGoalType(GoalType goalType, LevelDifficulty difficulty) const;
  const std::string& GetInGameSpriteNameForGoalType(GoalType goalType) const;
  const std::shared_ptr<Template>& GetGoalPrefabForGoalType(GoalType goalType) const;
  // Translated. {0} stands for the amount and {1} for the moves.
  std::string GetTextForGoalType(GoalType goalType) const;
  const std::shared_ptr<Template>& GetCharacterForGoalType(GoalType goalType) const;
  const std::shared_ptr<Template>& GetTobrinForGoalType(GoalType goalType) const;

  void CheckContent() const override;

  std::shared_ptr<Template> generalGoalPrefab;

 private:
  std::vector<std::string> spriteNamesForGoal, spriteNamesForGoalHard, spriteNamesForGoalInGame, textsForGoal;
  std::vector<std::shared_ptr<Template>> goalPrefabs, charactersForGoals, tobrinForGoals;
};

}  // namespace tobrin::puzzle
