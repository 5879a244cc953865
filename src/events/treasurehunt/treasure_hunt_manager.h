#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "economy/inventory/inventory_item.h"
#include "events/featuremaps/feature_level_databases.h"
#include "events/featuremaps/feature_level_map.h"
#include "events/treasurehunt/treasure_hunt_config.h"
#include "liveops/data/feature_handler.h"
#include "map/features/map_feature_handler.h"
#include "map/streaming/map_streamer_collection.h"
#include "progression/levels/level_database_collection.h"

namespace tobrin::events {

// What the hunt keeps of an instance: how far along its treasure map the player has come.
struct TreasureHuntInstanceCustomData : map::MapFeatureInstanceCustomData {
  static void Describe(TypeBuilder<TreasureHuntInstanceCustomData>& type);

  int farthestCompletedLevel = -1;  // the farthest dot won; -1 before the first win
};

// What outlives the instances: the tier of the next treasure maps, and the counter of groups played.
struct TreasureHuntTypeCustomData : liveops::FeatureTypeCustomData {
  static void Describe(TypeBuilder<TreasureHuntTypeCustomData>& type);

  int DifficultyTier = 0;
  int LevelGroup = 0;  // counts up; taken modulo the tier's groups
};

struct TreasureHuntMetaData : liveops::FeatureMetaData {
  static void Describe(TypeBuilder<TreasureHuntMetaData>& type);

  int levelSetOverrideIndex = 0;
  std::string ThemedTreasureHuntAssetBundleName;  // empty for the island that ships
};

// The screens, the inventory and the texts of the hunt.
class ITreasureHuntProvider : public map::IMapFeatureProvider {
 public:
  virtual std::shared_ptr<const TreasureHuntConfig> Config() const = 0;
  virtual std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() = 0;
  // Adds the rewards to the inventory, then presents them.
  virtual Routine ClaimReward(std::vector<economy::ItemAmount> rewards) = 0;
  virtual std::string GetNotificationText(std::chrono::seconds timeSpan,
                                          const liveops::ActivatedFeatureInstanceData& instance) = 0;
};

// The treasure hunt, "treasure-hunt": a treasure map of levels that ends with a chest. Reaching the chest grants the
// configured rewards and ends the instance; the next hunt then takes its map from a harder tier, and one that ends
// without the chest from an easier one.
class TreasureHuntManager final
    : public map::MapFeatureHandlerOf<TreasureHuntInstanceCustomData, TreasureHuntMetaData, TreasureHuntTypeCustomData>,
      public liveops::IFeatureNotifications,
      public liveops::IFeatureAssetBundleHandler,
      public IFeatureMap {
 public:
  static void Describe(TypeBuilder<TreasureHuntManager>& type);
  static constexpr std::string_view kFeatureType = TreasureHuntLevelDatabase::kFeatureType;

  // Null arguments are ArgumentErrors naming them.
  TreasureHuntManager(liveops::IFeatureManager& featureManager, std::shared_ptr<ITreasureHuntProvider> provider,
                      std::shared_ptr<progression::ILevelDatabaseCollection> levelDatabaseCollection,
                      std::shared_ptr<map::IMapStreamerCollection> mapStreamerCollection);
  // The handler with its end, session-start and start popups, registered with the map's popups.
  static std::shared_ptr<TreasureHuntManager> Create(
      liveops::IFeatureManager& featureManager, map::IMapPopupManager& popups,
      std::shared_ptr<ITreasureHuntProvider> provider,
      std::shared_ptr<progression::ILevelDatabaseCollection> levelDatabaseCollection,
      std::shared_ptr<map::IMapStreamerCollection> mapStreamerCollection);

  // The feature framework's side.
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) override;
  std::string FeatureType() const override { return std::string(kFeatureType); }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 3; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;
  std::shared_ptr<TreasureHuntInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override;
  std::shared_ptr<TreasureHuntTypeCustomData> NewFeatureTypeCustomData() override;
  void MergeFeatureInstanceStatesImplementor(TreasureHuntInstanceCustomData& toMerge,
                                             const TreasureHuntInstanceCustomData* current,
                                             const TreasureHuntInstanceCustomData* cloud) override;
  void MergeFeatureTypeStateImplementor(TreasureHuntTypeCustomData& toMerge, const TreasureHuntTypeCustomData* current,
                                        const TreasureHuntTypeCustomData* cloud) override;
  std::shared_ptr<const liveops::FeatureNotificationSettings> GetFeatureNotificationSettings() const override;
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;
  std::vector<std::string> GetAssetBundles(const liveops::FeatureData& featureData) override;
  void FeatureInstanceWasHidden(const liveops::InstancePtr& instance) override;
  map::IMapFeatureProvider& MapFeatureProvider() override { return *provider; }
  void FadedToBlackSwitchingToFeatureMapView() override;
  void FadedToBlackSwitchingToMainMapView() override;
  std::string GetTimeLeftAsText() override;

  // What the map, its dots and its flow ask.
  std::shared_ptr<const TreasureHuntConfig> Config() const { return provider->Config(); }
  std::shared_ptr<TreasureHuntInstanceCustomData> InstanceCustomData() { return MapFeatureCustomData(); }
  std::shared_ptr<TreasureHuntTypeCustomData> TypeCustomData();
  std::shared_ptr<TreasureHuntLevelDatabase> LevelDatabase() const;
  map::MapFeatureHandler& MapHandler() override { return *this; }
  bool FeatureEnabled() const override;
  std::shared_ptr<progression::LevelDatabase> MapLevelDatabase() override { return LevelDatabase(); }
  // -1 without an instance.
  int SecondsLeft() override;
  // An instance runs and its chest is closed.
  bool IsActive() override;
  int FarthestCompletedLevel() override;
  // Of the hunt's tier and group.
  progression::LevelProxy GetLevel(int levelDotIndex) override;
  // The dots of one treasure map, the chest among them.
  int LevelCount() const;
  // The levels ahead, without the chest.
  int LevelsLeft() { return LevelCount() - FarthestCompletedLevel() - 2; }
  void LevelCompleted(const progression::LevelProxy& levelProxy);
  void Save() override;
  std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() override {
    return provider->NewLevelAccomplishment();
  }
  // Ends the instance however it ends, once the rewards are in and shown.
  Routine ClaimReward();
  void CalculateNextTierAndLevelGroup(bool won);
  bool UseThemedTreasureHunt();
  bool IsPlayingTreasureHunt() const { return isPlayingTreasureHunt; }

 private:
  void OnFeatureDeactivated(const liveops::InstancePtr& instance);
  std::string ThemeBundleName();
  void LoadThemeFromAssetBundle();
  void UnloadTheme();

  std::shared_ptr<ITreasureHuntProvider> provider;
  std::shared_ptr<progression::ILevelDatabaseCollection> levelDatabaseCollection;
  std::shared_ptr<map::IMapStreamerCollection> mapStreamerCollection;
  std::shared_ptr<AssetBundle> themeAssetBundle;
  bool isPlayingTreasureHunt = false;
  Subscription deactivated;
};

// The hunt's three popups on the main map.
class TreasureHuntStartPopup final : public map::MapFeatureStartPopup {
 public:
  static void Describe(TypeBuilder<TreasureHuntStartPopup>& type);
  using MapFeatureStartPopup::MapFeatureStartPopup;
  bool ShouldShowPopup() override;
};

class TreasureHuntSessionStartPopup final : public map::MapFeatureSessionStartPopup {
 public:
  static void Describe(TypeBuilder<TreasureHuntSessionStartPopup>& type);
  using MapFeatureSessionStartPopup::MapFeatureSessionStartPopup;
  bool ShouldShowPopup() override;
};

class TreasureHuntEndPopup final : public map::MapFeatureEndPopup {
 public:
  static void Describe(TypeBuilder<TreasureHuntEndPopup>& type);
  using MapFeatureEndPopup::MapFeatureEndPopup;
  bool ShouldShowPopup() override;
};

}  // namespace tobrin::events
