/*
 * Serves as the level database of the main map, while passing everything about the player's
 * results on to the MainProgressionManager instance. Those calls therefore throw until that
 * instance has been made.
 */
#include "progression/main/main_level_database.h"

#include "base/type_builder.h"
#include "progression/main/main_progression.h"

namespace tobrin::progression {

void MainLevelDatabase::Describe(TypeBuilder<MainLevelDatabase>& type) {
  type.FullName("QuorvelModules.PuzzleGame.MainLevels.MainLevelDatabase")
      .Base<LevelDatabase>()
      .Field("weekOneMaxAvailableHumanLevel", &MainLevelDatabase::weekOneMaxAvailableHumanLevel)
      .Field("maxSupportedHumanLevel", &MainLevelDatabase::maxSupportedHumanLevel);
}

LevelProxy MainLevelDatabase::GetLevel(int levelIndex) const {
  // Only negative indices are refused; an index past the end still gives a proxy, which then fails
  // IsValid().
  if (levelIndex < 0) return LevelProxy::Invalid();
  return {MapIdentifier::Main, {levelIndex}};
}

// Indices past the loop's end wrap into it, and gatesQuant is added last. With a loop from 10 to
// 30, index 30 stays 30, 35 becomes 25 % 20 + 10 = 15, and 50 becomes 10. Requiring the end to
// exceed the start also keeps the divisor above zero.
int MainLevelDatabase::GetLoopedAssetIndex(int levelIndex) const {
  int index = levelIndex;
  if (index > loopingEndIndex && loopingEndIndex > loopingStartIndex) {
    index = (index - loopingStartIndex) % (loopingEndIndex - loopingStartIndex) + loopingStartIndex;
  }
  return index + gatesQuant;
}

std::string MainLevelDatabase::GetPersistedKey(const LevelProxy& levelProxy) const {
  return MainProgressionManager::Instance().GetPersistedKey(levelProxy);
}

std::shared_ptr<ILevelAccomplishment> MainLevelDatabase::GetLevelData(bool createIfNotExisting,
                                                                      const LevelProxy& levelProxy) {
  return MainProgressionManager::Instance().GetLevelData(createIfNotExisting, levelProxy);
}

void MainLevelDatabase::RemoveLevelData(const LevelProxy& levelProxy) {
  MainProgressionManager::Instance().RemoveLevelData(levelProxy);
}

void MainLevelDatabase::Save() { MainProgressionManager::Instance().Save(); }

double MainLevelDatabase::GetGateProgress(const LevelProxy& levelProxy) const {
  return MainProgressionManager::Instance().GetGateProgress(levelProxy);
}

}  // namespace tobrin::progression
