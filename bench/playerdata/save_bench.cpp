/*
 * Measures what saving, synchronising and backing up a save game cost for a given number of
 * levels. Both benchmarks register the types, fill a settings store with generated level results
 * and time its operations with SecondsFor. They report the best round as counters, in milliseconds
 * and as a share of a 60 Hz frame.
 */
#include <chrono>

#include <benchmark/benchmark.h>

#include "base/files.h"
#include "economy/inventory/inventory_state.h"
#include "economy/types.h"
#include "engine/storage/preferences.h"
#include "platform/types.h"
#include "playerdata/backup/user_settings_backup.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "playerdata/settings/user_settings_upgrader.h"
#include "playerdata/types.h"

// Saving the whole save game: both tables built from the live providers, written as text, signed and handed to the
// preferences, and then that frame's commit to the database. A 60 Hz frame has 16.7 ms; a save may take a quarter.
namespace tobrin::playerdata {
namespace {

struct LevelResult {
  static void Describe(TypeBuilder<LevelResult>& type) {
    type.Json("p", &LevelResult::points).Json("s", &LevelResult::stars).Json("t", &LevelResult::tries);
    type.Json("b", &LevelResult::boostersUsed);
  }
  int points = 0, stars = 0, tries = 0;
  std::vector<std::string> boostersUsed;
};

// Stands for the main progression's provider, which holds a record for every level played.
struct ProgressionState final : IPersistableStateOf<ProgressionState> {
  static void Describe(TypeBuilder<ProgressionState>& type) {
    type.Base<IPersistableState>()
        .Mark(SettingsProvider{"le", false})
        .Json("fcl", &ProgressionState::farthestCompletedLevel)
        .Json("lv", &ProgressionState::levels);
  }
  // Merging leaves this state as it is.
  void MergeFromOther(const ProgressionState&, const ProgressionState*) override {}

  int farthestCompletedLevel = 0;
  OrderedMap<std::string, std::shared_ptr<LevelResult>> levels;
};

void RegisterTypes() {
  // The initialiser of a static local runs once per process, so both benchmarks, and every
  // repeated run of them, can call this without registering a type twice.
  static const bool registered = [] {
    TypeRegistry& types = TypeRegistry::Global();
    RegisterPlatformTypes(types);
    types.BeginModule(TypeRegistry::kMainModule);
    RegisterPlayerDataTypes(types);
    economy::RegisterEconomyTypes(types);
    types.Add<ProgressionState>();
    return true;
  }();
  (void)registered;
}

double SecondsFor(const auto& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SaveGame(benchmark::State& state) {
  RegisterTypes();
  // The process id in the name keeps two runs at the same time out of each other's folder.
  const auto folder = std::filesystem::temp_directory_path() / ("save_bench_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // The preferences are opened before the store exists, and the inner block ends the store's life
  // before they are closed and the folder is removed. Keep this order, since the store saves into
  // these preferences.
  engine::Preferences::Instance().Open(folder);
  {
    UserSettingsClientManager store(0, nullptr, nullptr, nullptr, &UserSettingsUpgrader::Upgrade);
    const int levelCount = static_cast<int>(state.range(0));
    auto progression = store.GetSettings<ProgressionState>();
    for (int level = 0; level < levelCount; ++level) {
      // The numbers vary with the level, so that the records are not all alike: level 5 gets
      // 10,185 points, 3 stars and 5 tries.
      progression->levels.Set("L" + std::to_string(level),
                              std::make_shared<LevelResult>(LevelResult{
                                  10'000 + level * 37, 1 + level % 3, level % 11, {"ExtraMoves", "PowerPieces"}}));
    }
    progression->farthestCompletedLevel = levelCount - 1;
    auto inventory = store.GetSettings<economy::PersistableState>();
    for (const char* item : {"Coin", "ExtraMoves", "PowerPieces", "PiecePainter", "TicketGold"})
      inventory->Set(item, 42);

    // Starting from infinity lets the first round set the value; after that only a faster round
    // replaces it.
    double save = INFINITY, saveAndCommit = INFINITY;
    for (auto _ : state) {
      // Each round saves twice, first alone and then with the commit. The benchmark's own time
      // column therefore covers two saves and a commit, and the cost of one save has to be read
      // from the counters.
      save = std::min(save, SecondsFor([&] { store.SaveLocalSettings(); }));
      inventory->Add("Coin", 1);  // a change, so that the commit has something to write
      saveAndCommit = std::min(saveAndCommit, SecondsFor([&] {
                                 store.SaveLocalSettings();
                                 engine::Preferences::Instance().Commit();
                               }));
    }
    state.counters["save_ms"] = save * 1000;
    state.counters["with_commit_ms"] = saveAndCommit * 1000;
    // Seconds to microseconds, shared among the levels: 4 ms for 2000 levels is 2 us each.
    state.counters["us_per_level"] = saveAndCommit * 1e6 / levelCount;
    // The same 4 ms would be a share of 0.24, just inside the quarter allowed.
    state.counters["frame_share"] = saveAndCommit / (1.0 / 60);
  }
  engine::Preferences::Instance().Close();
  std::filesystem::remove_all(folder);
}
BENCHMARK(SaveGame)->ArgName("levels")->Arg(500)->Arg(1000)->Arg(2000)->Arg(4000)->Unit(benchmark::kMillisecond);

// A fixed device id, so that the backup does not depend on the machine it runs on.
struct BenchDevice final : ISystemInfo {
  std::string GetDeviceId() const override { return "bench-device"; }
};

// What a synchronisation and a backup cost on the main thread: finding the changes against the cloud copy with their
// patch paths, and building, compressing and signing the backup. Each may take half a 60 Hz frame.
void CloudSyncAndBackup(benchmark::State& state) {
  RegisterTypes();
  UserSettingsClientManager store(0, nullptr, nullptr, nullptr, &UserSettingsUpgrader::Upgrade);
  const int levelCount = static_cast<int>(state.range(0));
  auto progression = store.GetSettings<ProgressionState>();
  for (int level = 0; level < levelCount; ++level) {
    progression->levels.Set("L" + std::to_string(level),
                            std::make_shared<LevelResult>(LevelResult{
                                10'000 + level * 37, 1 + level % 3, level % 11, {"ExtraMoves", "PowerPieces"}}));
  }
  // The store's own tables serve as the cloud copy. They are taken before the edit below, so the
  // comparison goes through every level to find a single changed one.
  Hashtable privateTable, publicTable;
  store.UserSettingsToHashTable(privateTable, publicTable);
  store.SetCloudSettings(cloud::UserSettingsDTO{.PrivateSettings = privateTable, .PublicSettings = publicTable});
  // L7 goes from 10,259 points to 10,260. The level must exist, so this benchmark needs a level
  // count of at least 8.
  progression->levels.Find("L7")->get()->points += 1;

  const BenchDevice device;
  const CompressedBackupService backups({.baseUrl = "", .gameId = "game", .secret = "secret"}, device, nullptr);
  double changes = INFINITY, backup = INFINITY;
  for (auto _ : state) {
    changes = std::min(changes, SecondsFor([&] {
                         // New tables each round, so no round adds to the results of the one
                         // before; making and freeing them is in the measured time, as is the
                         // check for changes.
                         Hashtable set, unset;
                         if (store.AnyLocalChanges()) store.GetChanges(set, unset);
                         benchmark::DoNotOptimize(set);
                       }));
    // Building the text from the store is timed together with the signing.
    backup = std::min(backup, SecondsFor([&] { benchmark::DoNotOptimize(backups.Sign(BackupTextOf(store))); }));
  }
  state.counters["changes_ms"] = changes * 1000;
  state.counters["backup_ms"] = backup * 1000;
  // For these two shares the limit is 0.5, about 8.3 ms each.
  state.counters["changes_frame_share"] = changes / (1.0 / 60);
  state.counters["backup_frame_share"] = backup / (1.0 / 60);
}
BENCHMARK(CloudSyncAndBackup)->ArgName("levels")->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace tobrin::playerdata
