/*
 * Adapts the main progression and the level databases to the narrow IMainLevels interface,
 * checking for absent parts before it forwards a question.
 */
#include "progression/main/main_levels.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"

namespace tobrin::progression {

void MainLevels::Describe(TypeBuilder<MainLevels>& type) {
  type.FullName("QuorvelModules.PuzzleGames.GameCore.MainLevels").Base<IMainLevels>();
}

int MainLevels::GetFarthestUnlockedLevelIndex() const {
  return mainProgressionManager ? mainProgressionManager->GetFarthestUnlockedLevelIndex() : 0;
}

int MainLevels::GetHumanNumberFromLevelIndex(int levelIndex) const {
  // A missing database counts as one with no levels, so every index throws below and the last line
  // is reached only with a database.
  const auto database = levelDatabases ? levelDatabases->GetLevelDatabase(MapIdentifier::Main) : nullptr;
  const int levels = database ? static_cast<int>(database->LevelStubs().size()) : 0;
  if (levelIndex < 0 || levelIndex >= levels) {
    throw IndexError(fmt::format("The main map has no level at index {} of {}", levelIndex, levels));
  }
  return database->GetHumanNumber(database->GetLevel(levelIndex));
}

MainLevelsAdaptorSystem MainLevelsAdaptorSystemBuilder::Build(
    std::shared_ptr<IMainProgression> mainProgression,
    std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection) {
  // The casts give null for any other implementation of these interfaces, and MainLevels then
  // treats that part as absent.
  return {.MainLevels = std::make_shared<MainLevels>(
              std::dynamic_pointer_cast<MainProgressionManager>(std::move(mainProgression)),
              std::dynamic_pointer_cast<LevelDatabaseCollection>(std::move(levelDatabaseCollection)))};
}

}  // namespace tobrin::progression
