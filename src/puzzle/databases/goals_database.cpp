/*
 * Finds what to show for a goal in parallel lists, where a goal type's number is its index. The
 * getters share one bounds check, which throws for a goal beyond its list. CheckContent requires
 * the lists to have one entry per goal type, so content that passes it answers for each type up to
 * the last.
 */
#include "puzzle/databases/goals_database.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"
#include "views/localization/l.h"

namespace tobrin::puzzle {
namespace {

// Rests on ConnectPowerPieces being the last goal type. One added behind it must take its place
// here, or CheckContent would demand lists that are too short.
constexpr size_t kGoalTypes = static_cast<size_t>(GoalType::ConnectPowerPieces) + 1;

template <class T>
const T& At(const std::vector<T>& list, GoalType goalType, std::string_view what) {
  // A negative value would turn into a huge index and be refused as well. The reference handed
  // back points into the list and lives no longer than its entry.
  const auto index = static_cast<size_t>(goalType);
  if (index >= list.size()) throw KeyError(fmt::format("the goals database has no {} for goal {}", what, index));
  return list[index];
}

}  // namespace

void GoalsDatabase::Describe(TypeBuilder<GoalsDatabase>& type) {
  type.Base<Asset>()
      .Field("spriteNamesForGoal", &GoalsDatabase::spriteNamesForGoal)
      .Field("spriteNamesForGoalHard", &GoalsDatabase::spriteNamesForGoalHard)
      .Field("spriteNamesForGoalInGame", &GoalsDatabase::spriteNamesForGoalInGame)
      .Field("generalGoalPrefab", &GoalsDatabase::generalGoalPrefab, MayBeEmpty())
      .Field("goalPrefabs", &GoalsDatabase::goalPrefabs, MayBeEmpty())
      .Field("textsForGoal", &GoalsDatabase::textsForGoal)
      .Field("charactersForGoals", &GoalsDatabase::charactersForGoals, MayBeEmpty())
      .Field("tobrinForGoals", &GoalsDatabase::tobrinForGoals, MayBeEmpty());
}

const std::string& GoalsDatabase::GetSpriteNameForGoalType(GoalType goalType, LevelDifficulty difficulty) const {
  // Hard alone has sprites of its own; every other difficulty shares the plain list.
  return At(difficulty == LevelDifficulty::Hard ? spriteNamesForGoalHard : spriteNamesForGoal, goalType, "sprite");
}

const std::string& GoalsDatabase::GetInGameSpriteNameForGoalType(GoalType goalType) const {
  return At(spriteNamesForGoalInGame, goalType, "in-game sprite");
}

const std::shared_ptr<Template>& GoalsDatabase::GetGoalPrefabForGoalType(GoalType goalType) const {
  return At(goalPrefabs, goalType, "goal template");
}

std::string GoalsDatabase::GetTextForGoalType(GoalType goalType) const {
  // The list holds keys for the translation, looked up at each call, so the text is returned by
  // value.
  return views::L::Get(At(textsForGoal, goalType, "text"));
}

const std::shared_ptr<Template>& GoalsDatabase::GetCharacterForGoalType(GoalType goalType) const {
  return At(charactersForGoals, goalType, "character");
}

const std::shared_ptr<Template>& GoalsDatabase::GetTobrinForGoalType(GoalType goalType) const {
  return At(tobrinForGoals, goalType, "Tobrin");
}

void GoalsDatabase::CheckContent() const {
  // Compares sizes only, so a null template passes and its getter returns it as it is. The first
  // list of the wrong size throws, and those after it are not reported.
  const auto check = [](size_t size, std::string_view name) {
    if (size != kGoalTypes) {
      throw Error(fmt::format("{} has {} entries, one for each of the {} goal types", name, size, kGoalTypes));
    }
  };
  check(spriteNamesForGoal.size(), "spriteNamesForGoal");
  check(spriteNamesForGoalHard.size(), "spriteNamesForGoalHard");
  check(spriteNamesForGoalInGame.size(), "spriteNamesForGoalInGame");
  check(goalPrefabs.size(), "goalPrefabs");
  check(textsForGoal.size(), "textsForGoal");
  check(charactersForGoals.size(), "charactersForGoals");
  check(tobrinForGoals.size(), "tobrinForGoals");
}

}  // namespace tobrin::puzzle
