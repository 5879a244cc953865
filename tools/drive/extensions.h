#pragma once

#include "drive/driver.h"
#include "progression/levels/level_proxy.h"

namespace tobrin::drive {

// One function, in a file of its own, for each module that the driver can work. They run before the game starts.
void AddEngineCommands(Driver& driver);
void AddMonkey(Driver& driver);
void AddLevelCommands(Driver& driver);
void AddViewCommands(Driver& driver);
void AddStoreCommands(Driver& driver);
void AddGameCommands(Driver& driver);
void AddMapCommands(Driver& driver);
void AddGateCommands(Driver& driver);
void AddShopCommands(Driver& driver);
void AddCollectCommands(Driver& driver);
void AddSettingsCommands(Driver& driver);
void AddBoosterCommands(Driver& driver);

// Where a finger drags the chain that the level bot would play now: nothing unless a board takes a chain.
std::vector<Vec2> BotChain(bool lose);

// The main level that the map shows with that number.
progression::LevelProxy MainLevel(int humanNumber);

// Starts a service on the driver's clock, adds the commands `service` and `serve`, and returns its port: 0 when
// offline.
int StartService(Driver& driver);

inline void AddExtensions(Driver& driver) {
  AddEngineCommands(driver);
  AddMonkey(driver);
  AddLevelCommands(driver);
  AddViewCommands(driver);
  AddStoreCommands(driver);
  AddGameCommands(driver);
  AddMapCommands(driver);
  AddGateCommands(driver);
  AddShopCommands(driver);
  AddCollectCommands(driver);
  AddSettingsCommands(driver);
  AddBoosterCommands(driver);
}

}  // namespace tobrin::drive
