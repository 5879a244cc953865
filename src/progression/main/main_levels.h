#pragma once

#include <memory>

#include "boot/composition/system_builder.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"

// How far the player has come on the main map, for modules that know nothing else of the progression.
namespace tobrin::progression {

class IMainLevels {
 public:
  virtual ~IMainLevels() = default;
  virtual int GetFarthestUnlockedLevelIndex() const = 0;
  // The number shown on the main map's dot at that index; an index without a level is an IndexError.
  virtual int GetHumanNumberFromLevelIndex(int levelIndex) const = 0;
};

// Over the game's own progression and level databases; either may be absent, and then it answers as a new player.
class MainLevels final : public IMainLevels {
 public:
  static void Describe(TypeBuilder<MainLevels>& type);
  MainLevels(std::shared_ptr<MainProgressionManager> mainProgressionManager,
             std::shared_ptr<LevelDatabaseCollection> levelDatabases)
      : mainProgressionManager(std::move(mainProgressionManager)), levelDatabases(std::move(levelDatabases)) {}

  int GetFarthestUnlockedLevelIndex() const override;
  int GetHumanNumberFromLevelIndex(int levelIndex) const override;

 private:
  std::shared_ptr<MainProgressionManager> mainProgressionManager;
  std::shared_ptr<LevelDatabaseCollection> levelDatabases;
};

struct MainLevelsAdaptorSystem {
  std::shared_ptr<IMainLevels> MainLevels;
};

struct MainLevelsAdaptorSystemBuilder : ISystemBuilder {
  static MainLevelsAdaptorSystem Build(std::shared_ptr<IMainProgression> mainProgression,
                                       std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection);
};

}  // namespace tobrin::progression
