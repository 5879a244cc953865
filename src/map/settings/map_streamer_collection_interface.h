#pragma once

#include <memory>
#include <string>

#include "engine/assets/asset_bundle.h"
#include "engine/assets/template.h"
#include "map/settings/map_settings.h"
#include "progression/levels/map_identifier.h"

namespace tobrin::map {

using progression::MapIdentifier;

// Where a map's records come from: the settings, the placed elements and the content template of a map identifier,
// found among the shipped resources, the downloaded level-database bundles and the theme bundles of features.
class IMapStreamerCollection {
 public:
  virtual ~IMapStreamerCollection() = default;

  // Null when the map has no set-up anywhere.
  virtual std::shared_ptr<MapViewSetup> GetMapViewSetupFromMapIdentifier(const MapIdentifier& id) = 0;
  // Null when the map has no settings anywhere.
  virtual std::shared_ptr<MapSettings> GetMapSettingsFromMapIdentifier(const MapIdentifier& id) = 0;
  // The content template, whose root carries a MapRuntimeRoot; always the shipped one. Throws for a map without
  // shipped settings.
  virtual std::shared_ptr<engine::Template> GetMapRuntimeRoot(const MapIdentifier& id) = 0;
  // Follows the level-database bundle named after that map; once per name.
  virtual void RegisterLevelDatabaseListener(const std::string& mapAndLevelsIdentifier) = 0;
  // A feature's theme for a map: the first registration stays until it is removed.
  virtual void AddThemeAssetBundle(const MapIdentifier& mapIdentifier, const MapIdentifier& themeMapIdentifier,
                                   std::shared_ptr<engine::AssetBundle> bundle) = 0;
  virtual void RemoveThemeAssetBundle(const MapIdentifier& mapIdentifier) = 0;
  // Takes downloaded bundles into use; a map view calls it as it loads.
  virtual void UpdateLevelDatabasesIfAvailable() = 0;
  virtual void ConsumeLevelDatabaseBundleIfAvailable(const std::string& mapIdentifier) = 0;
};

}  // namespace tobrin::map
