#include "progression/types.h"

#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"

namespace tobrin::progression {

void RegisterProgressionTypes(TypeRegistry& types) {
  types.Add<LevelDifficulty, LevelCollectionEntry, LevelAssetBase, LevelMetaData, NormalLevelMetaData, GateMetaData,
            DummyLevelMetaData, RewardLevelMetaData, LevelStub, LevelGroupAsset, LevelSequenceAsset, LevelDatabase,
            LevelDatabaseCollection>();
  types.Add<MainLevelDatabase, MainProgressionManager, MainProgressionManager::PersistedLevelContextData,
            MainProgressionManager::PersistableState, MainProgressionManager::PublicState, ProgressDatabase,
            MainProgressionLevelAmountProvider, GateManager>();
}

}  // namespace tobrin::progression
