#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "economy/inventory/inventory_item.h"
#include "events/featuremaps/feature_level_databases.h"
#include "events/featuremaps/feature_level_map.h"
#include "events/onelifechallenge/one_life_challenge_config.h"
#include "liveops/data/feature_handler.h"
#include "map/features/map_feature_handler.h"

namespace tobrin::events {

// What the challenge keeps of an instance: how far the current run has come, and a revision that every change of it
// raises, so that a reset on one device beats more progress on another that has seen fewer changes.
struct OneLifeChallengeInstanceCustomData : map::MapFeatureInstanceCustomData {
  static void Describe(TypeBuilder<OneLifeChallengeInstanceCustomData>& type);

  int Revision = 0;
  int FarthestCompletedLevel = -1;  // the farthest level won in a row; -1 at the start and after a loss
};

// The screens, the inventory and the texts of the challenge.
class IOneLifeChallengeProvider : public map::IMapFeatureProvider {
 public:
  virtual std::shared_ptr<const OneLifeChallengeConfig> Config() const = 0;
  // Adds the rewards to the inventory, then presents them.
  virtual Routine ClaimReward() = 0;
  virtual Routine ShowLevelResultView() = 0;
  virtual std::string GetNotificationText(std::chrono::seconds timeSpan,
                                          const liveops::ActivatedFeatureInstanceData& instance) = 0;
};

// The one-life challenge, "one-life-challenge": a short map of levels to be won in a row. A loss, or a quit after a
// move, throws the player back to the first level; the last win grants the configured rewards and ends the instance.
class OneLifeChallengeManager final
    : public map::MapFeatureHandlerOf<OneLifeChallengeInstanceCustomData, liveops::FeatureMetaData,
                                      liveops::FeatureTypeCustomData>,
      public liveops::IFeatureNotifications,
      public IFeatureMap {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeManager>& type);
  static constexpr std::string_view kFeatureType = OneLifeChallengeLevelDatabase::kFeatureType;

  // A null provider is an ArgumentError naming it.
  OneLifeChallengeManager(liveops::IFeatureManager& featureManager,
                          std::shared_ptr<IOneLifeChallengeProvider> provider);
  // The handler with its start, session-start and end popups, registered with the map's popups.
  static std::shared_ptr<OneLifeChallengeManager> Create(liveops::IFeatureManager& featureManager,
                                                         map::IMapPopupManager& popups,
                                                         std::shared_ptr<IOneLifeChallengeProvider> provider);

  // The feature framework's side.
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) override;
  std::string FeatureType() const override { return std::string(kFeatureType); }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 0; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;
  std::shared_ptr<OneLifeChallengeInstanceCustomData> NewFeatureInstanceCustomData(
      const liveops::FeatureData&) override;
  std::shared_ptr<liveops::FeatureTypeCustomData> NewFeatureTypeCustomData() override;
  void MergeFeatureInstanceStatesImplementor(OneLifeChallengeInstanceCustomData& toMerge,
                                             const OneLifeChallengeInstanceCustomData* current,
                                             const OneLifeChallengeInstanceCustomData* cloud) override;
  void MergeFeatureTypeStateImplementor(liveops::FeatureTypeCustomData&, const liveops::FeatureTypeCustomData*,
                                        const liveops::FeatureTypeCustomData*) override {}
  std::shared_ptr<const liveops::FeatureNotificationSettings> GetFeatureNotificationSettings() const override;
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;
  map::IMapFeatureProvider& MapFeatureProvider() override { return *provider; }
  std::string GetTimeLeftAsText() override;

  // What the map, its dots, its result view and its flow ask.
  std::shared_ptr<const OneLifeChallengeConfig> Config() const { return provider->Config(); }
  IOneLifeChallengeProvider& Provider() { return *provider; }
  std::shared_ptr<OneLifeChallengeInstanceCustomData> InstanceCustomData() { return MapFeatureCustomData(); }
  static std::shared_ptr<OneLifeChallengeLevelDatabase> LevelDatabase();
  map::MapFeatureHandler& MapHandler() override { return *this; }
  bool FeatureEnabled() const override;
  std::shared_ptr<progression::LevelDatabase> MapLevelDatabase() override { return LevelDatabase(); }
  // -1 without an instance.
  int SecondsLeft() override;
  // An instance runs and its prize is not claimed.
  bool IsActive() override;
  int FarthestCompletedLevel() override;
  // Dropped without an instance; otherwise each change raises the revision.
  void SetFarthestCompletedLevel(int value);
  // Of the running challenge's group.
  progression::LevelProxy GetLevel(int index) override;
  // The levels of a group, as entry 0 says. Throws InvalidCastError when entry 0 does not say it.
  static int LevelCount();
  int LevelsLeft() { return LevelCount() - FarthestCompletedLevel() - 1; }
  bool EventCompleted() { return LevelCount() == FarthestCompletedLevel() + 1; }
  // The level just lost, until the challenge's map has shown it; held in memory only.
  bool LevelFailed() const { return FailedLevelProxy.IsValid(); }
  void LevelCompleted(const progression::LevelProxy& levelProxy);
  void ResetProgress();
  void DeactivateFeature();
  void Save() override;
  std::shared_ptr<progression::ILevelAccomplishment> NewLevelAccomplishment() override;
  // The rewards go in and show, then the instance ends. The map has marked the claim before.
  Routine ClaimReward();

  progression::LevelProxy FailedLevelProxy = progression::LevelProxy::Invalid();

 private:
  std::shared_ptr<IOneLifeChallengeProvider> provider;
};

// The challenge's three popups on the main map.
class OneLifeChallengeStartPopup final : public map::MapFeatureStartPopup {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeStartPopup>& type);
  using MapFeatureStartPopup::MapFeatureStartPopup;
  bool ShouldShowPopup() override;
};

class OneLifeChallengeSessionStartPopup final : public map::MapFeatureSessionStartPopup {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeSessionStartPopup>& type);
  using MapFeatureSessionStartPopup::MapFeatureSessionStartPopup;
  bool ShouldShowPopup() override;
};

class OneLifeChallengeEndPopup final : public map::MapFeatureEndPopup {
 public:
  static void Describe(TypeBuilder<OneLifeChallengeEndPopup>& type);
  using MapFeatureEndPopup::MapFeatureEndPopup;
  bool ShouldShowPopup() override;
};

}  // namespace tobrin::events
