#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/event.h"
#include "boot/composition/system_builder.h"
#include "cloud/delivery/managed_bundles.h"
#include "platform/analytics/analytics.h"
#include "progression/levels/level_database.h"

namespace tobrin::progression {

class ILevelDatabaseCollection {
 public:
  virtual ~ILevelDatabaseCollection() = default;
  // Follows the downloaded databases of that map; once per map.
  virtual void RegisterLevelDatabaseListener(const std::string& mapIdentifier) = 0;
  // Takes downloaded databases into use; a map view calls it as it loads, never while a level is played.
  virtual void UpdateLevelDatabasesIfAvailable() = 0;
  // The current database of the map, or null.
  virtual std::shared_ptr<LevelDatabase> GetLevelDatabase(const MapIdentifier& mapIdentifier) = 0;
  // A feature's theme for a map: the bundle's database of the theme's name stands in for the map's own, and answers to
  // its own name too, which its levels carry. The first registration stays until it is removed. A collection without
  // themes ignores both.
  virtual void AddThemeAssetBundle(const MapIdentifier&, const MapIdentifier&, std::shared_ptr<AssetBundle>) {}
  virtual void RemoveThemeAssetBundle(const MapIdentifier&) {}

  template <class T>
  std::shared_ptr<T> GetLevelDatabase(const MapIdentifier& mapIdentifier) {
    return std::dynamic_pointer_cast<T>(GetLevelDatabase(mapIdentifier));
  }
};

// Finds a map's database: one downloaded in a bundle once that bundle has been consumed, else the one that ships.
class LevelDatabaseCollection final : public ILevelDatabaseCollection, public cloud::IManagedAssetBundleHandler {
 public:
  static void Describe(TypeBuilder<LevelDatabaseCollection>& type);
  static constexpr std::string_view kShippedFolder = "LevelDatabases";

  // Loads every shipped database. The bundle manager may be null where nothing is downloaded.
  LevelDatabaseCollection(std::shared_ptr<cloud::IManagedAssetBundleManager> assetBundleManager, IAnalytics& analytics,
                          std::shared_ptr<ILevelDifficultyModifier> levelDifficultyModifier);

  void RegisterLevelDatabaseListener(const std::string& mapIdentifier) override;
  void UpdateLevelDatabasesIfAvailable() override;
  using ILevelDatabaseCollection::GetLevelDatabase;
  std::shared_ptr<LevelDatabase> GetLevelDatabase(const MapIdentifier& mapIdentifier) override;
  void AddThemeAssetBundle(const MapIdentifier& mapIdentifier, const MapIdentifier& themeMapIdentifier,
                           std::shared_ptr<AssetBundle> bundle) override;
  void RemoveThemeAssetBundle(const MapIdentifier& mapIdentifier) override;
  void OnStateChanged(cloud::ManagedAssetbundle& entry, cloud::ManagedAssetbundle::State newState) override;

  // A database handed in by a test or a tool, as if it had shipped.
  void AddShippedDatabase(std::shared_ptr<LevelDatabase> database);
  // Every shipped database, each file read once; the resources keep them, so that the collection finds them loaded.
  static std::vector<std::shared_ptr<LevelDatabase>> LoadShipped();

  // A database loaded from a downloaded bundle.
  Event<const MapIdentifier&, const std::shared_ptr<LevelDatabase>&> OnLevelDatabaseLoaded;

 private:
  std::shared_ptr<LevelDatabase> Prepared(std::shared_ptr<LevelDatabase> database) const;
  // The theme's database for a map or for the theme's own name; null when none is registered or the bundle lacks it.
  std::shared_ptr<LevelDatabase> ThemedDatabase(const std::string& map);

  struct Theme {
    MapIdentifier themeMapIdentifier;
    std::shared_ptr<AssetBundle> bundle;
    std::shared_ptr<LevelDatabase> database;  // once loaded
  };

  std::map<std::string, Theme> themes;  // by the map that each stands in for
  std::map<std::string, std::shared_ptr<LevelDatabase>> cachedResourceLevelDatabases;
  std::map<std::string, std::shared_ptr<LevelDatabase>> cachedBundledLevelDatabases;
  std::map<std::string, std::shared_ptr<cloud::ManagedAssetbundle>> managedLevelDatabaseBundles;
  std::shared_ptr<cloud::IManagedAssetBundleManager> assetBundleManager;
  IAnalytics& analytics;
  std::shared_ptr<ILevelDifficultyModifier> levelDifficultyModifier;
};

struct LevelDatabaseSystem {
  std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection;
  std::shared_ptr<ILevelDifficultyModifiersRegistry> levelDificultyModifiersRegistry;
};

struct LevelDatabaseSystemBuilder : ISystemBuilder {
  static LevelDatabaseSystem Build(std::shared_ptr<cloud::IManagedAssetBundleManager> managedAssetBundleManager,
                                   IAnalytics& analytics);
};

// The collection that the game registered; throws when there is none.
ILevelDatabaseCollection& CurrentLevelDatabases();

}  // namespace tobrin::progression
