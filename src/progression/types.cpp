/*
 * Adds the progression types to the type registry in one call, grouped by area.
 */
#include "progression/types.h"

#include "progression/gates/gate_manager.h"
#include "progression/hard/hard_levels.h"
#include "progression/hard/hard_levels_timer.h"
#include "progression/hard/hard_levels_view.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_levels.h"
#include "progression/main/main_progression.h"
#include "progression/release/level_release.h"
#include "progression/release/level_release_sync_events.h"
#include "progression/tournament/tournament_level_database.h"

namespace tobrin::progression {

void RegisterProgressionTypes(TypeRegistry& types) {
  // Add takes the types as template arguments. The nested ones further down, such as
  // MainProgressionManager::PublicState, can only be named where the enclosing class is defined,
  // hence the full headers above.
  types.Add<LevelDifficulty, LevelCollectionEntry, LevelAssetBase, RewardLevelAsset, LevelMetaData, NormalLevelMetaData,
            GateMetaData, DummyLevelMetaData, RewardLevelMetaData, LevelStub, LevelGroupAsset, LevelSequenceAsset,
            LevelDatabase, LevelDatabaseCollection>();
  // The level record in this group is also what TournamentLevelDatabase::GetLevelData returns, so
  // a change to it reaches both databases.
  types.Add<MainLevelDatabase, MainProgressionManager, MainProgressionManager::PersistedLevelContextData,
            MainProgressionManager::PersistableState, MainProgressionManager::PublicState, ProgressDatabase,
            MainLevels>();
  // Its Describe names LevelDatabase as the base, which the first call has added already.
  types.Add<TournamentLevelDatabase>();
  types.Add<GateAsset, GateConfig, GateManager, GateManager::PersistableState, GateDataProvider>();
  // The provider, the trigger and the registry at the end describe themselves in
  // level_release_sync_events.cpp.
  types.Add<LevelReleaseFeatureMetaData, LevelReleaseTypeCustomData, LevelReleaseFeatureHandler,
            LevelReleaseFeatureActivation, MainProgressionLevelAmountProvider, LevelReleaseSyncEventProvider,
            ViewWillReleaseSyncEventTrigger, SyncEventTriggerRegistry>();
  types.Add<HardLevelsMetaData, HardLevelsMetaData::HardLevelRange, HardLevelsInstanceCustomData,
            HardLevelsFeatureHandler, HardLevelsActivation, HardLevels, HardLevelsView, HardLevelsTimer>();
}

}  // namespace tobrin::progression
