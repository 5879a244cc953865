/*
 * Registers the driver's commands that start or unlock a main level and the dump keys that report
 * progress and the running level. The commands turn the number a script gives into a level through
 * one lookup, which throws a CommandError when it finds none. The dump keys instead fall back to 0
 * or an empty list while the manager they read does not exist.
 */
#include <fmt/format.h>

#include "boot/managers/manager_repository.h"
#include "drive/extensions.h"
#include "level/flow/game_flow.h"
#include "level/session/level_session.h"
#include "progression/main/main_progression.h"

namespace tobrin::drive {
namespace {

using progression::LevelProxy;
using progression::MainProgressionManager;

MainProgressionManager& Progression() {
  if (!MainProgressionManager::HasInstance()) throw CommandError("The boot has not made the main progression yet.");
  return MainProgressionManager::Instance();
}

}  // namespace

// Numbers count from 1 and the database from 0, so 9 looks up entry 8. That entry is then mapped
// to a dot index and fetched again, so the Index() of the result need not be the number less one.
LevelProxy MainLevel(int humanNumber) {
  const auto database = Progression().GetDatabase();
  if (!database) throw CommandError("The game has no main level database.");
  const LevelProxy level = database->GetLevel(database->NonGateIndexToDotIndex(database->GetLevel(humanNumber - 1)));
  if (humanNumber < 1 || !level.IsValid()) {
    throw CommandError(fmt::format("There is no level {}: the main map has {} entries.", humanNumber,
                                   database->NumberOfAvailableLevels()));
  }
  return level;
}

void AddLevelCommands(Driver& driver) {
  driver.AddCommand("level N", [&](const Arguments& arguments) {
    const LevelProxy level = MainLevel(arguments.Int(0));
    if (level::GameFlow::IsRunning()) throw CommandError("A level is being played already.");
    auto data = std::make_shared<level::LevelFlowParameters>();
    data->levelProxy = level;
    data->levelIndex = level.Index();
    data->levelType = level::LevelType::Normal;
    level::GameFlow::StartNewGameFlow(data);
    driver.Step();
  });
  driver.AddCommand("unlock N", [&](const Arguments& arguments) {
    const LevelProxy level = MainLevel(arguments.Int(0));
    // Every level before it is won with three stars, and none after it.
    Progression().Developer_CompleteLevels(level.Index() - 1, 3, true);
    driver.Step();
  });
  // HasInstance is asked first because Progression() would throw before the boot has made the
  // manager.
  driver.AddDumpKey("unlocked", [] {
    return JsonValue(MainProgressionManager::HasInstance() ? Progression().GetFarthestUnlockedLevelIndex() : 0);
  });
  // The stars of every main level won, "9 2" for two stars on level 9.
  driver.AddDumpKey("stars", []() -> JsonValue {
    ArrayList won;
    if (!MainProgressionManager::HasInstance() || !Progression().GetDatabase()) return won;
    // This count is only an upper bound for the loop: MainLevel may throw sooner, which ends the
    // list and keeps what was gathered.
    const int entries = Progression().GetDatabase()->NumberOfAvailableLevels();
    for (int number = 1; number <= entries; ++number) {
      try {
        const LevelProxy level = MainLevel(number);
        if (level.Stars() > 0) won.Add(fmt::format("{} {}", number, level.Stars()));
      } catch (const std::exception&) {  // past the last level
        break;
      }
    }
    return won;
  });
  // A 0 can mean that no moves are left or that no level session exists.
  driver.AddDumpKey("moves", [] {
    const auto* session = ManagerRepository::Find<level::LevelSession>();
    return JsonValue(session ? session->MovesLeft : 0);
  });
  driver.AddDumpKey("points", [] {
    const auto* session = ManagerRepository::Find<level::LevelSession>();
    return JsonValue(session ? session->Points : 0);
  });
}

}  // namespace tobrin::drive
