#include "progression/levels/level_database_collection.h"

#include "base/type_builder.h"
#include "boot/managers/manager_repository.h"
#include "engine/assets/resources.h"

namespace tobrin::progression {

using cloud::ManagedAssetbundle;

void LevelDatabaseCollection::Describe(TypeBuilder<LevelDatabaseCollection>& type) {
  type.FullName("QuorvelModules.PuzzleGame.LevelDatabases.LevelDatabaseCollection").Base<ILevelDatabaseCollection>();
}

LevelDatabaseCollection::LevelDatabaseCollection(std::shared_ptr<cloud::IManagedAssetBundleManager> assetBundleManager,
                                                 IAnalytics& analytics,
                                                 std::shared_ptr<ILevelDifficultyModifier> levelDifficultyModifier)
    : assetBundleManager(std::move(assetBundleManager)),
      analytics(analytics),
      levelDifficultyModifier(std::move(levelDifficultyModifier)) {
  for (auto& database : Resources::LoadAll<LevelDatabase>(kShippedFolder)) AddShippedDatabase(std::move(database));
}

void LevelDatabaseCollection::AddShippedDatabase(std::shared_ptr<LevelDatabase> database) {
  cachedResourceLevelDatabases[database->GetMapAndLevelsIdentifier().ToString()] = std::move(database);
}

void LevelDatabaseCollection::RegisterLevelDatabaseListener(const std::string& mapIdentifier) {
  if (!assetBundleManager || managedLevelDatabaseBundles.contains(mapIdentifier)) return;
  managedLevelDatabaseBundles[mapIdentifier] =
      assetBundleManager->RegisterManagedAssetBundleHandler(mapIdentifier, *this);
}

void LevelDatabaseCollection::UpdateLevelDatabasesIfAvailable() {
  for (const auto& [map, entry] : managedLevelDatabaseBundles) {
    if (entry->CurrentState() == ManagedAssetbundle::State::AWAITING_CONSUMPTION) {
      entry->ConsumeChanges(false);
    } else if (entry->CurrentState() == ManagedAssetbundle::State::UNAVAILABLE) {
      cachedBundledLevelDatabases.erase(entry->AssetBundleName);
    }
  }
}

void LevelDatabaseCollection::OnStateChanged(ManagedAssetbundle& entry, ManagedAssetbundle::State newState) {
  if (newState == ManagedAssetbundle::State::UNLOADED) cachedBundledLevelDatabases.erase(entry.AssetBundleName);
}

std::shared_ptr<LevelDatabase> LevelDatabaseCollection::Prepared(std::shared_ptr<LevelDatabase> database) const {
  if (database) database->Initialize(levelDifficultyModifier);
  return database;
}

std::shared_ptr<LevelDatabase> LevelDatabaseCollection::GetLevelDatabase(const MapIdentifier& mapIdentifier) {
  if (!mapIdentifier.ID) return nullptr;
  const std::string& map = *mapIdentifier.ID;
  // TODO(events): themed databases of the treasure hunt, once it installs its theme bundles.
  if (const auto cached = cachedBundledLevelDatabases.find(map); cached != cachedBundledLevelDatabases.end()) {
    return Prepared(cached->second);
  }
  if (const auto managed = managedLevelDatabaseBundles.find(map); managed != managedLevelDatabaseBundles.end()) {
    const auto& entry = managed->second;
    if (entry->CurrentState() == ManagedAssetbundle::State::CONSUMED && entry->Bundle()) {
      const std::string assetName = LevelDatabase::GetAssetName(mapIdentifier);
      if (auto database = entry->GetAssetFromBundle<LevelDatabase>(assetName)) {
        database->SetAssetBundle(entry->Bundle());
        database->SetAssetBundleInfo(entry->Info());
        cachedBundledLevelDatabases[map] = database;
        OnLevelDatabaseLoaded.Raise(mapIdentifier, database);
        return Prepared(database);
      }
      analytics.LogEvent(ClientErrorEvent{.errorName = "[LevelDatabaseCollection] Cant find Level database in asset "
                                                       "bundle ",
                                          .data0 = assetName});
    }
  }
  const auto shipped = cachedResourceLevelDatabases.find(map);
  return shipped == cachedResourceLevelDatabases.end() ? nullptr : Prepared(shipped->second);
}

LevelDatabaseSystem LevelDatabaseSystemBuilder::Build(
    std::shared_ptr<cloud::IManagedAssetBundleManager> managedAssetBundleManager, IAnalytics& analytics) {
  auto registry = std::make_shared<LevelDifficultyModifiersRegistry>();
  auto collection =
      std::make_shared<LevelDatabaseCollection>(std::move(managedAssetBundleManager), analytics, registry);
  return {.levelDatabaseCollection = collection, .levelDificultyModifiersRegistry = registry};
}

ILevelDatabaseCollection& CurrentLevelDatabases() { return ManagerRepository::Get<ILevelDatabaseCollection>(); }

}  // namespace tobrin::progression
