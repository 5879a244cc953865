#pragma once

#include <memory>
#include <string>

#include "boot/managers/manager_repository.h"
#include "levelbot/bot_game.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::progression {
class LevelDatabaseCollection;
class MainLevelDatabase;
class LevelDifficultyModifiersRegistry;
}  // namespace tobrin::progression
namespace tobrin::puzzle {
class GameEventManager;
class Level;
}  // namespace tobrin::puzzle
namespace tobrin::playerdata {
class IUserSettings;
}
namespace tobrin::platform {
class IAnalytics;
}

namespace tobrin::levelbot {

// The shipped main map with a level session of its own, and no more of the game than a level needs: what the bot
// plays on. One lives at a time; it is the manager repository while it does.
class MainMapStage {
 public:
  MainMapStage();
  ~MainMapStage();

  // The levels, in the order of the map, without its gates.
  int LevelCount() const;
  progression::LevelProxy Level(int levelIndex) const;
  // The file's name, as "level_042".
  std::string LevelName(int levelIndex) const;
  bool IsHard(int levelIndex) const;
  std::shared_ptr<const puzzle::Level> Asset(int levelIndex) const;
  std::shared_ptr<const progression::MainLevelDatabase> Database() const;

  BotGame Play(int levelIndex, const BotGameOptions& options);

  // The quests of the map's gates, gate by gate in the order in which they are played; their assets are named as
  // "gate_1_quest_2".
  std::vector<progression::LevelProxy> GateQuests() const;
  BotGame PlayQuest(const progression::LevelProxy& quest, BotGameOptions options);

  // The levels of the live events' own maps, the treasure hunt's tier by tier and group by group, then the one-life
  // challenge's, without the chests; named as their files below content/levels/, "treasure_hunt/easy_1/level_3".
  std::vector<progression::LevelProxy> FeatureLevels() const;
  static std::string FeatureLevelName(const progression::LevelProxy& level);
  BotGame PlayFeatureLevel(const progression::LevelProxy& level, const BotGameOptions& options);
  // The daily quests, in the order of the chain, named as "daily_07"; none when the game ships no "Daily" database.
  std::vector<progression::LevelProxy> DailyQuests() const;
  BotGame PlayDaily(const progression::LevelProxy& quest, const BotGameOptions& options);

 private:
  ManagerRepository repository;
  std::unique_ptr<platform::IAnalytics> analytics;
  std::unique_ptr<playerdata::IUserSettings> settings;
  std::shared_ptr<puzzle::GameEventManager> events;
  std::shared_ptr<progression::LevelDifficultyModifiersRegistry> modifiers;
  std::shared_ptr<progression::LevelDatabaseCollection> collection;
  std::shared_ptr<level::LevelSession> session;
  std::vector<int> levelEntries;  // the database's entries that are levels, in order
};

}  // namespace tobrin::levelbot
