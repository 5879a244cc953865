/*
 * Decides which level database answers for a map: a registered theme's first, then one from a
 * downloaded bundle, then the shipped one. The constructor fills the shipped cache;
 * RegisterLevelDatabaseListener starts following a map's bundle, UpdateLevelDatabasesIfAvailable
 * consumes one that is waiting, and GetLevelDatabase loads from it lazily and caches the result.
 * OnStateChanged drops that cached result when the bundle is unloaded.
 */
#include "progression/levels/level_database_collection.h"

#include <algorithm>
#include <filesystem>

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
  for (std::shared_ptr<LevelDatabase>& database : LoadShipped()) AddShippedDatabase(std::move(database));
}

std::vector<std::shared_ptr<LevelDatabase>> LevelDatabaseCollection::LoadShipped() {
  AssetLibrary& library = Resources::Library();
  std::vector<std::shared_ptr<LevelDatabase>> databases;
  for (std::filesystem::path file : library.FilesBelow(kShippedFolder)) {
    // Only files directly in the folder count: "LevelDatabases/A.data" is loaded as
    // "LevelDatabases/A", while "LevelDatabases/Old/A.data" is skipped because its parent path
    // differs.
    if (file.parent_path() != kShippedFolder || file.extension() != ".data") continue;
    // A database of a kind that the registered types do not know, a live event's in a test of the levels alone, is
    // left out; the game registers them all, and its content test loads every database.
    const std::string path = file.replace_extension().string();
    if (auto database = library.Load<LevelDatabase>(path, AssetLibrary::UnknownClass::IsNone)) {
      databases.push_back(std::move(database));
    }
  }
  return databases;
}

void LevelDatabaseCollection::AddShippedDatabase(std::shared_ptr<LevelDatabase> database) {
  // The key is read through the pointer before the assignment empties it, as std::move alone moves
  // nothing. The database must not be null, and a later one with the same identifier replaces the
  // earlier.
  cachedResourceLevelDatabases[database->GetMapAndLevelsIdentifier().ToString()] = std::move(database);
}

void LevelDatabaseCollection::RegisterLevelDatabaseListener(const std::string& mapIdentifier) {
  if (!assetBundleManager || managedLevelDatabaseBundles.contains(mapIdentifier)) return;
  managedLevelDatabaseBundles[mapIdentifier] =
      assetBundleManager->RegisterManagedAssetBundleHandler(mapIdentifier, *this);
}

void LevelDatabaseCollection::UpdateLevelDatabasesIfAvailable() {
  // Consuming may call back into OnStateChanged, which erases from the cache of loaded databases
  // and not from the map walked here, so the iteration stays valid.
  for (const auto& [map, entry] : managedLevelDatabaseBundles) {
    if (entry->CurrentState() == ManagedAssetbundle::State::AWAITING_CONSUMPTION) {
      entry->ConsumeChanges(false);
    } else if (entry->CurrentState() == ManagedAssetbundle::State::UNAVAILABLE) {
      // Without its cached database the map falls back to the shipped one at the next lookup.
      cachedBundledLevelDatabases.erase(entry->AssetBundleName);
    }
  }
}

void LevelDatabaseCollection::OnStateChanged(ManagedAssetbundle& entry, ManagedAssetbundle::State newState) {
  // The cache is keyed by map identifier but erased by bundle name, so both must be the same
  // string. Callers that still hold the database keep it alive through their own pointer.
  if (newState == ManagedAssetbundle::State::UNLOADED) cachedBundledLevelDatabases.erase(entry.AssetBundleName);
}

std::shared_ptr<LevelDatabase> LevelDatabaseCollection::Prepared(std::shared_ptr<LevelDatabase> database) const {
  // Runs on every lookup, whichever source the database came from, so none is returned without the
  // modifier.
  if (database) database->Initialize(levelDifficultyModifier);
  return database;
}

std::shared_ptr<LevelDatabase> LevelDatabaseCollection::GetLevelDatabase(const MapIdentifier& mapIdentifier) {
  if (!mapIdentifier.ID) return nullptr;
  const std::string& map = *mapIdentifier.ID;
  // Themes are asked before the caches, so a theme added later takes effect at once, and removing
  // it brings back the database cached earlier.
  if (auto themed = ThemedDatabase(map)) return Prepared(std::move(themed));
  if (const auto cached = cachedBundledLevelDatabases.find(map); cached != cachedBundledLevelDatabases.end()) {
    return Prepared(cached->second);
  }
  if (const auto managed = managedLevelDatabaseBundles.find(map); managed != managedLevelDatabaseBundles.end()) {
    const auto& entry = managed->second;
    if (entry->CurrentState() == ManagedAssetbundle::State::CONSUMED && entry->Bundle()) {
      const std::string assetName = LevelDatabase::GetAssetName(mapIdentifier);
      if (auto database = entry->GetAssetFromBundle<LevelDatabase>(assetName)) {
        // The stubs load their assets through the collection's bundle, so it is set before anyone
        // receives the database.
        database->SetAssetBundle(entry->Bundle());
        database->SetAssetBundleInfo(entry->Info());
        // Cached before the event is raised, so that a listener looking up the same map finds this
        // database instead of loading it and raising the event again.
        cachedBundledLevelDatabases[map] = database;
        OnLevelDatabaseLoaded.Raise(mapIdentifier, database);
        return Prepared(database);
      }
      // Nothing is cached on failure: this call goes on to the shipped database, and the next one
      // tries the bundle again.
      analytics.LogEvent(ClientErrorEvent{.errorName = "[LevelDatabaseCollection] Cant find Level database in asset "
                                                       "bundle ",
                                          .data0 = assetName});
    }
  }
  const auto shipped = cachedResourceLevelDatabases.find(map);
  return shipped == cachedResourceLevelDatabases.end() ? nullptr : Prepared(shipped->second);
}

void LevelDatabaseCollection::AddThemeAssetBundle(const MapIdentifier& mapIdentifier,
                                                  const MapIdentifier& themeMapIdentifier,
                                                  std::shared_ptr<AssetBundle> bundle) {
  // ThemedDatabase uses the stored bundle without checking it, so a null one must not get in.
  if (!bundle || !mapIdentifier.ID) return;
  themes.try_emplace(*mapIdentifier.ID, Theme{.themeMapIdentifier = themeMapIdentifier, .bundle = std::move(bundle)});
}

void LevelDatabaseCollection::RemoveThemeAssetBundle(const MapIdentifier& mapIdentifier) {
  // The theme's loaded database goes with its entry, so a later registration loads afresh from its
  // own bundle.
  themes.erase(mapIdentifier.ToString());
}

std::shared_ptr<LevelDatabase> LevelDatabaseCollection::ThemedDatabase(const std::string& map) {
  auto found = themes.find(map);
  if (found == themes.end()) {
    // The key is the map being replaced, so the theme's own name needs a scan. With map "A" themed
    // as "B", asking for "A" hits the key and asking for "B" is found here; if several maps share
    // a theme name, the first in key order answers.
    found = std::ranges::find_if(themes, [&](const auto& theme) { return theme.second.themeMapIdentifier.ID == map; });
  }
  if (found == themes.end()) return nullptr;
  Theme& theme = found->second;
  if (!theme.database) {
    const std::string assetName = LevelDatabase::GetAssetName(theme.themeMapIdentifier);
    theme.database = theme.bundle->LoadAsset<LevelDatabase>(assetName);
    if (!theme.database) {
      analytics.LogEvent(ClientErrorEvent{.errorName = "[LevelDatabaseCollection] Cant find themed level database",
                                          .data0 = assetName});
      // Null sends GetLevelDatabase on to the map's own databases; the entry stays, so the next
      // lookup tries the load again.
      return nullptr;
    }
    theme.database->SetAssetBundle(theme.bundle);
  }
  return theme.database;
}

LevelDatabaseSystem LevelDatabaseSystemBuilder::Build(
    std::shared_ptr<cloud::IManagedAssetBundleManager> managedAssetBundleManager, IAnalytics& analytics) {
  // The collection and the returned system share this one registry, so modifiers that features
  // register later reach the databases already handed out.
  auto registry = std::make_shared<LevelDifficultyModifiersRegistry>();
  auto collection =
      std::make_shared<LevelDatabaseCollection>(std::move(managedAssetBundleManager), analytics, registry);
  return {.levelDatabaseCollection = collection, .levelDificultyModifiersRegistry = registry};
}

ILevelDatabaseCollection& CurrentLevelDatabases() { return ManagerRepository::Get<ILevelDatabaseCollection>(); }

}  // namespace tobrin::progression
