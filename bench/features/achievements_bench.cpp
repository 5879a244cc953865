#include <benchmark/benchmark.h>

#include "features/achievements/achievements_manager.h"
#include "features/types.h"
#include "platform/configuration/configuration_repository.h"
#include "platform/types.h"
#include "playerdata/settings/user_settings_client_manager.h"
#include "playerdata/settings/user_settings_upgrader.h"
#include "playerdata/types.h"
#include "puzzle/game_events.h"

// The achievements manager hears every gameplay event. A long chain with its cascades emits about a hundred in one
// move: each cleared snack and its points, the waffles and the power snacks, the move itself. The manager must take a
// whole move's in well under a frame's worth of time: below 0.05 ms.
namespace tobrin::features {
namespace {

using puzzle::GameEventType;
using Threshold = MissionDefinition::ThresholdType;

void RegisterTypes() {
  static const bool registered = [] {
    TypeRegistry& types = TypeRegistry::Global();
    RegisterPlatformTypes(types);
    types.BeginModule(TypeRegistry::kMainModule);
    playerdata::RegisterPlayerDataTypes(types);
    RegisterFeaturesTypes(types);
    return true;
  }();
  (void)registered;
}

MissionDefinition Mission(int id, GameEventType objective, int threshold, Threshold type) {
  return {.id = std::to_string(id),
          .titleKey = "Reach level {0}",
          .objective = static_cast<int>(objective),
          .objectiveThreshold = threshold,
          .thresholdType = type};
}

// As many missions as the game ships, on the same kinds of event.
MissionDatabase Missions() {
  MissionDatabase missions;
  int id = 1;
  for (const int level : {30, 50, 75, 100}) {
    missions.missions.push_back(Mission(id++, GameEventType::LevelComplete, level, Threshold::ValueInSingleEvent));
  }
  for (const int snacks : {500, 5000}) {
    missions.missions.push_back(Mission(id++, GameEventType::ClearedPiece, snacks, Threshold::NumberOfEvents));
  }
  for (const int waffles : {100, 1000}) {
    missions.missions.push_back(Mission(id++, GameEventType::RemovedWaffle, waffles, Threshold::NumberOfEvents));
  }
  missions.missions.push_back(
      Mission(id++, GameEventType::ClearedPowerPiecesInOneMove, 200, Threshold::NumberOfEvents));
  missions.missions.push_back(Mission(id++, GameEventType::UsedBooster, 50, Threshold::NumberOfEvents));
  for (const int points : {1'000'000, 10'000'000}) {
    missions.missions.push_back(Mission(id++, GameEventType::GotPoints, points, Threshold::ValueAccumulatedInEvents));
  }
  return missions;
}

void AMovesEventsThroughTheAchievements(benchmark::State& state) {
  RegisterTypes();
  const auto events = puzzle::GameEventManager::CreateInstance();
  playerdata::UserSettingsClientManager store(0, nullptr, nullptr, nullptr, &playerdata::UserSettingsUpgrader::Upgrade);
  platform::ConfigurationRepository configuration;
  const MissionDatabase missions = Missions();
  AchievementsManager manager(missions, *events, store, configuration, 12);
  const auto move = [&] {
    for (int snack = 0; snack < 40; ++snack) {
      events->Emit(GameEventType::ClearedPiece);
      events->Emit(GameEventType::GotPoints, {}, 60);
    }
    for (int waffle = 0; waffle < 12; ++waffle) events->Emit(GameEventType::RemovedWaffle);
    for (int power = 0; power < 4; ++power) events->Emit(GameEventType::PowerPieceCascaded, {}, 2);
    events->Emit(GameEventType::ClearedTilesInOneMove, {}, 40);
    events->Emit(GameEventType::ClearedPowerPiecesInOneMove, {}, 4);
    events->Emit(GameEventType::TurnResolved);
  };
  for (auto _ : state) move();
  state.counters["events_per_move"] = 99;
}
BENCHMARK(AMovesEventsThroughTheAchievements)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tobrin::features
