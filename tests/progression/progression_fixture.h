/*
 * Builds small main maps from strings and runs the progression on them with fakes for the save
 * data, the gates and the release cap. Make turns the string into a database, puts it into a
 * collection, registers that in the repository and creates the manager last. Complete then writes
 * results straight into the save state that the manager shares, and the fakes record what the
 * manager reports back. The progression instance outlives a single test unless it is reset, which
 * the fixture does in its destructor.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "boot/managers/manager_repository.h"
#include "fixtures/economy/save_game.h"
#include "fixtures/platform/fakes.h"
#include "progression/gates/gate_manager.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"
#include "progression/types.h"
#include "puzzle/types.h"

namespace tobrin::progression {

// The types go into a global registry, so the static constant runs the registration once per
// process, however many tests call this.
inline void RegisterLevelTypes() {
  static const bool registered = [] {
    RegisterSaveGameTypes();
    RegisterProgressionTypes(TypeRegistry::Global());
    puzzle::RegisterPuzzleTypes(TypeRegistry::Global());
    return true;
  }();
  (void)registered;
}

// Entries of a main database: 'L' a level, 'G' a gate, '-' one without metadata.
inline std::shared_ptr<MainLevelDatabase> MakeDatabase(std::string_view entries, int releasedHumanLevels = 1000) {
  auto database = std::make_shared<MainLevelDatabase>();
  // Counts levels only, while the index counts every entry: LLGL gets the indexes 0 to 3 and the
  // human numbers 1, 2, 2, 3.
  int human = 0;
  int gates = 0;
  for (const char entry : entries) {
    LevelStub stub;
    stub.index = static_cast<int>(database->levelStubs.size());
    // Set for every kind of entry, but an entry without metadata still answers with zeros.
    stub.starThresholds = {1000, 2000, 3000};
    stub.assetResourcePath = "Assets/[Database]/Resources/Levels/test/" + std::to_string(stub.index) + ".level";
    if (entry == 'L') {
      stub.metaClassType = "QuorvelModules.PuzzleGame.LevelDatabases.NormalLevelMetaData";
      stub.metaDataAsJson = R"({"goalType":"Points","numTutorialSteps":0})";
      stub.humanNumber = ++human;
    } else if (entry == 'G') {
      stub.metaClassType = "QuorvelModules.PuzzleGame.LevelDatabases.GateMetaData";
      // Doubled braces come out as single ones in the formatted text. Gates are numbered from 0 in
      // map order.
      stub.metaDataAsJson = fmt::format(R"({{"gateIndex":{},"levelCount":3}})", gates++);
      stub.humanNumber = human;
    }
    // An entry marked '-' arrives here with the stub's default metadata and human number, yet
    // still takes up an index.
    database->levelStubs.push_back(stub);
  }
  // The default of 1000 releases everything on a small map: three levels give min(3, 1000) = 3.
  // Twenty levels with 10 released give 10, while the supported maximum stays 20 and leaves room
  // for a live amount to raise the cap.
  database->weekOneMaxAvailableHumanLevel = std::min(human, releasedHumanLevels);
  database->maxSupportedHumanLevel = human;
  return database;
}

// The level databases of a test: the main map's alone, made from its entries as MakeDatabase reads them.
struct FakeLevelDatabases final : ILevelDatabaseCollection {
  explicit FakeLevelDatabases(std::string_view entries) : main(MakeDatabase(entries)) {}
  void RegisterLevelDatabaseListener(const std::string& map) override { listened.push_back(map); }
  void UpdateLevelDatabasesIfAvailable() override {}
  // Maps other than the main one have no database here, so callers get null for them.
  std::shared_ptr<LevelDatabase> GetLevelDatabase(const MapIdentifier& map) override {
    return map == MapIdentifier::Main ? main : nullptr;
  }

  std::shared_ptr<MainLevelDatabase> main;
  std::vector<std::string> listened;  // the maps whose databases were asked to be followed
};

class FakeProgressionData final : public MainProgressionManager::IDataProvider {
 public:
  // Hands out the same object each time, so what a test writes into state is what the manager
  // reads.
  std::shared_ptr<MainProgressionManager::PersistableState> GetPersistableState() const override { return state; }
  void HandleDeveloperCheated() override {}
  void SetPublicFarthestLevelId(int farthestLevelId) override { publicFarthest = farthestLevelId; }
  void SaveUserSettings() override { ++saves; }
  // The key is the index alone, without the map. Complete builds its keys the same way; the two
  // must match, or the manager would not find the records.
  std::string GetPersistedKeyForLevelProxy(const LevelProxy& levelProxy) const override {
    return std::to_string(levelProxy.Index());
  }

  std::shared_ptr<MainProgressionManager::PersistableState> state =
      std::make_shared<MainProgressionManager::PersistableState>();
  // Stays at -1 until the manager reports a level.
  int publicFarthest = -1;
  int saves = 0;
};

// Answers what the progression asks of the gates, and counts the updates.
class CountingGateManager final : public IGateManager {
 public:
  void UpdateGate() override { ++updates; }
  int CurrentGateKeys() const override { return keys; }
  bool PlayerOnGate() const override { return onGate; }

  int CurrentFriendsGateKeys() const override { return 0; }
  // The third key completes the gate.
  bool CurrentGateComplete() const override { return keys > 2; }
  LevelProxy CurrentGateLevel() const override { return LevelProxy::Invalid(); }
  bool HasPendingKey() const override { return false; }
  void SetHasPendingKey(bool) override {}
  bool NextPlayReady() const override { return true; }
  int SecondsUntilNextPlay() const override { return -1; }
  bool AddKey(const std::string&) override { return false; }
  void Developer_SetTimerNow() override {}
  LevelProxy GetCurrentGate() const override { return currentGate; }
  int GetCurrentGateIndex() const override { return -1; }
  std::string GetFormattedTimeUntilNextPlay() const override { return "00:00:00"; }
  bool IsUserAlreadyAGateKeyGiver(const std::string&) const override { return false; }
  void ResetGateState() override {}
  void ResetTimer() override {}
  void UnlockGate() override {}
  void UnlockGateWithoutNotification() override {}

  int updates = 0;
  int keys = 0;
  bool onGate = false;
  LevelProxy currentGate = LevelProxy::Invalid();
};

// Makes a release cap of its own.
class FixedLevelAmount final : public ILevelAmountProvider {
 public:
  int GetMaxAvailableHumanNumber() const override { return amount; }
  // At 0 there is no live number, and the cap set in MakeDatabase applies.
  int amount = 0;
};

// A main map of the given entries, the game's collection and progression over a save game of its own, on a new device.
struct MainMapTest : ::testing::Test {
  // The destructor body runs before the members are destroyed, so the shared instance is dropped
  // while the data, gates and collection still exist, and the next test starts without it.
  ~MainMapTest() override { MainProgressionManager::ResetInstance(); }

  void Make(std::string_view entries, int releasedHumanLevels = 1000) {
    // The types come first because the stubs name their metadata class as text. The collection
    // must hold the database and be registered before the manager is created, since the manager
    // may already read the levels while it is being made.
    RegisterLevelTypes();
    database = MakeDatabase(entries, releasedHumanLevels);
    collection = std::make_shared<LevelDatabaseCollection>(nullptr, analytics, registry);
    collection->AddShippedDatabase(database);
    repository.Register<ILevelDatabaseCollection>(std::static_pointer_cast<ILevelDatabaseCollection>(collection));
    manager = MainProgressionManager::CreateInstance(gates, data, collection, amount);
  }

  // Writes past the manager: nothing is saved or counted, no gate is told, and the farthest level
  // is not worked out until Save. A second call for the same index replaces the record, even with
  // a worse result.
  void Complete(int index, int points, int stars) {
    auto record = std::make_shared<MainProgressionManager::PersistedLevelContextData>();
    record->points = points;
    record->stars = stars;
    data->state->Levels.Set(std::to_string(index), record);
  }

  // Takes a position on the map, not a human number. Make must have run, as the database is null
  // before it.
  LevelProxy Level(int index) const { return database->GetLevel(index); }

  // Declared first, so it is set up before the other members and outlives them.
  FreshPreferences freshPreferences;
  TestRepository repository;
  FakeAnalytics analytics;
  std::shared_ptr<LevelDifficultyModifiersRegistry> registry = std::make_shared<LevelDifficultyModifiersRegistry>();
  std::shared_ptr<MainLevelDatabase> database;
  std::shared_ptr<LevelDatabaseCollection> collection;
  std::shared_ptr<FakeProgressionData> data = std::make_shared<FakeProgressionData>();
  std::shared_ptr<CountingGateManager> gates = std::make_shared<CountingGateManager>();
  std::shared_ptr<FixedLevelAmount> amount = std::make_shared<FixedLevelAmount>();
  std::shared_ptr<MainProgressionManager> manager;
};

}  // namespace tobrin::progression
