#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures/economy/save_game.h"
#include "level/session/level_session.h"
#include "level/types.h"
#include "progression/progression_fixture.h"

namespace tobrin::level {

inline void RegisterPlayTypes() {
  static const bool registered = [] {
    progression::RegisterLevelTypes();
    RegisterLevelTypes(TypeRegistry::Global());
    return true;
  }();
  (void)registered;
}

// The shipped main map over a save game of its own, with the game's event bus and one level session.
struct PlayTest : ::testing::Test {
  // Each test reads the shipped levels anew, whatever the one before changed in those that it played.
  PlayTest() {
    progression::LevelStub::UnloadAllLevels();
    RegisterPlayTypes();
    saveGame = std::make_unique<SaveGame>();
    events = puzzle::GameEventManager::CreateInstance();
    collection = std::make_shared<progression::LevelDatabaseCollection>(nullptr, analytics, registry);
    repository.Register<progression::ILevelDatabaseCollection>(
        std::static_pointer_cast<progression::ILevelDatabaseCollection>(collection));
    progression = progression::MainProgressionManager::CreateInstance(
        gates, std::make_shared<progression::MainProgressionManager::UserSettingsDataProvider>(*saveGame->store),
        collection, std::make_shared<progression::DefaultLevelAmountProvider>());
    session = std::make_shared<LevelSession>(*saveGame->store, *events);
    events->OnGameEvent.Add(session.get(), [this](const puzzle::GameEvent& event) { heard.push_back(event.type); });
  }

  ~PlayTest() override {
    progression::MainProgressionManager::ResetInstance();
    progression::LevelStub::UnloadAllLevels();
  }

  progression::LevelProxy Main(int index) const { return progression->GetDatabase()->GetLevel(index); }
  std::shared_ptr<puzzle::Level> Asset(int index) const {
    return std::dynamic_pointer_cast<puzzle::Level>(Main(index).LevelAsset());
  }

  void Start(int index) {
    LevelFlowParameters parameters;
    parameters.levelProxy = Main(index);
    parameters.levelIndex = index;
    parameters.levelType = LevelType::Normal;
    session->StartNewGame(parameters, {}, session->CreateSessionID(), true);
    session->SetState(SessionState::Playing);
  }

  void Emit(puzzle::GameEventType type, int value = 1, Any context = {}) const {
    events->Emit(type, std::move(context), value);
  }

  // First made and last gone: each test starts from a new device's store, whatever the one before it saved.
  FreshPreferences freshPreferences;
  TestRepository repository;
  FakeAnalytics analytics;
  std::unique_ptr<SaveGame> saveGame;
  std::shared_ptr<puzzle::GameEventManager> events;
  std::shared_ptr<progression::LevelDifficultyModifiersRegistry> registry =
      std::make_shared<progression::LevelDifficultyModifiersRegistry>();
  std::shared_ptr<progression::LevelDatabaseCollection> collection;
  std::shared_ptr<progression::CountingGateManager> gates = std::make_shared<progression::CountingGateManager>();
  std::shared_ptr<progression::MainProgressionManager> progression;
  std::shared_ptr<LevelSession> session;
  std::vector<puzzle::GameEventType> heard;
};

}  // namespace tobrin::level
