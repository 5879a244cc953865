#pragma once

#include <chrono>
#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "events/levelrush/level_rush_config.h"
#include "level/flow/level_records.h"
#include "liveops/data/feature_handler.h"
#include "liveops/data/feature_manager_interface.h"
#include "map/popups/map_popup_manager.h"
#include "map/views/map_view.h"
#include "platform/configuration/configuration_manager.h"
#include "platform/facade/puzzle_game.h"

namespace tobrin::events {

class LevelRushPresent;

// What a rush keeps: the level it started at, how far the player has come since, and the last present claimed. A new
// record holds -1 in all three.
struct LevelRushInstanceCustomData : liveops::FeatureInstanceCustomData {
  static void Describe(TypeBuilder<LevelRushInstanceCustomData>& type);

  int StartLevel = -1;           // the farthest unlocked level index at the start
  int Progress = -1;             // the farthest unlocked level index since, less the start level
  int LatestRewardClaimed = -1;  // the highest present index claimed
};

// The rush's side of the game: its screens, the presents on the main map, the inventory and the level numbers.
class ILevelRushManagerProvider {
 public:
  virtual ~ILevelRushManagerProvider() = default;
  // The index of the last playable main level.
  virtual int MaxAvailableLevelIndex() const = 0;
  virtual Routine ShowLevelRushEndedView() = 0;
  // Unless it is a reminder, the presents then drop onto the map.
  virtual Routine ShowLevelRushStartedView(bool isReminder) = 0;
  virtual void ShowPresentInfoView(int rewardIndex) = 0;
  virtual void DestroyAllPresents() = 0;
  // Adds the items to the inventory, then shows them.
  virtual Routine ClaimReward(LevelRushConfig::Reward reward) = 0;
  // On that map's dot of the present's level; null, with a warning, without a map or a dot.
  virtual Ref<LevelRushPresent> SpawnPresent(const LevelRushConfig::Reward& reward, int rewardIndex,
                                             const Ref<map::MapView>& map) = 0;
  virtual int GetHumanNumberFromLevelIndex(int levelIndex) const = 0;
  virtual std::string GetTextForNotification(std::chrono::seconds timeSpan,
                                             const liveops::ActivatedFeatureInstanceData& instance) = 0;
};

// Level rush, "level-rush": presents on upcoming levels of the main map. A rush starts when the schedule offers one
// to a player who has come far enough, or on one of the trigger levels as a local rush; a present can be claimed
// once its level is unlocked, and the rush ends with its last present or its time.
class LevelRushManager final
    : public Object,
      public liveops::IFeatureTypeHandlerOf<LevelRushInstanceCustomData, liveops::FeatureMetaData,
                                            liveops::FeatureTypeCustomData>,
      public level::ILevelRushProgress,
      public liveops::IFeatureNotifications {
 public:
  static void Describe(TypeBuilder<LevelRushManager>& type);
  static constexpr std::string_view kFeatureType = "level-rush";
  static constexpr int kNoSuchLevel = INT_MAX;

  // A null provider is an ArgumentError naming it. Rushes merge after the main progression.
  LevelRushManager(liveops::IFeatureManager& featureManager, std::shared_ptr<ILevelRushManagerProvider> provider,
                   ConfigGetter<LevelRushConfig> levelRushConfigGetter, PuzzleGame::IUserSettings& userSettings,
                   IPlayerState& playerState);
  // The handler with its five popups, registered with the map's popups.
  static std::shared_ptr<LevelRushManager> Create(liveops::IFeatureManager& featureManager,
                                                  map::IMapPopupManager& popups,
                                                  std::shared_ptr<ILevelRushManagerProvider> provider,
                                                  ConfigGetter<LevelRushConfig> levelRushConfigGetter,
                                                  PuzzleGame::IUserSettings& userSettings, IPlayerState& playerState);

  // The feature framework's side.
  std::shared_ptr<LevelRushInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override;
  std::shared_ptr<liveops::FeatureTypeCustomData> NewFeatureTypeCustomData() override;
  void MergeFeatureInstanceStates(LevelRushInstanceCustomData& toMerge, const LevelRushInstanceCustomData* current,
                                  const LevelRushInstanceCustomData* cloud) override;
  void MergeFeatureTypeState(liveops::FeatureTypeCustomData&, const liveops::FeatureTypeCustomData*,
                             const liveops::FeatureTypeCustomData*) override {}
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) override;
  void FadeToBlack() override {}
  std::string FeatureType() const override { return std::string(kFeatureType); }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 0; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;
  std::shared_ptr<const liveops::FeatureNotificationSettings> GetFeatureNotificationSettings() const override;
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;

  std::shared_ptr<const LevelRushConfig> Config() const { return levelRushConfigGetter.Get(); }
  ILevelRushManagerProvider& Provider() { return *provider; }
  // Of the active rush; null without one.
  std::shared_ptr<LevelRushInstanceCustomData> CustomData();
  bool IsActive() { return CustomData() != nullptr; }
  int StartLevel();
  int Progress();
  int LatestRewardClaimed();
  int FarthestUnlockedLevelIndex() const { return playerState.FarthestUnlockedLevelIndex(); }
  int LevelCount() const { return provider->MaxAvailableLevelIndex() + 1; }
  // -1 without a rush.
  int SecondsLeft();
  bool HasUnclaimedRewards();
  int RewardCount() const;
  // The level index of that present, or kNoSuchLevel past the last.
  int GetLevelIndexFromRewardIndex(int rewardIndex);
  bool IsRewardClaimed(int rewardIndex);
  bool IsLevelIndexReward(int levelIndex);
  // The last present whose level the map has; -1 when none.
  int GetLastAvailableRewardIndex();

  bool ShouldActivateLevelRush();
  void ActivateLevelRush(const liveops::FeaturePtr& featureData);
  void ActivateLocalLevelRush();
  void SetInitialLevelRushValues(const liveops::InstancePtr& instance);
  // The active rush has run out of time.
  bool ShouldDeactivateLevelRush();
  void DeactivateLevelRush();
  // After every won level of the main map.
  void RefreshPlayerProgress() override;
  // The presents of the rush that are still to claim, on their dots of the main map that asks, or of the one that is
  // open. Those placed before go first.
  std::vector<Ref<LevelRushPresent>> SpawnPresentsIfNeeded(const Ref<map::MapView>& map = nullptr);
  // Claims the presents that the player has reached, one at a time in order, each saved before it shows or gives.
  Routine TryClaimReward();

 private:
  void Save() { userSettings.SaveLocal(); }

  liveops::IFeatureManager& featureManager;
  std::shared_ptr<ILevelRushManagerProvider> provider;
  ConfigGetter<LevelRushConfig> levelRushConfigGetter;
  PuzzleGame::IUserSettings& userSettings;
  IPlayerState& playerState;
};

// The rush's five popups on the main map. Each needs the configuration's switch on.
class LevelRushPopup : public views::IMapPopup {
 public:
  explicit LevelRushPopup(std::shared_ptr<LevelRushManager> manager) : manager(std::move(manager)) {}

 protected:
  bool Enabled() const;
  std::shared_ptr<LevelRushManager> manager;
};

// A scheduled rush starts for a player who has come far enough.
class LevelRushStartedPopup final : public LevelRushPopup {
 public:
  static void Describe(TypeBuilder<LevelRushStartedPopup>& type);
  LevelRushStartedPopup(std::shared_ptr<LevelRushManager> manager, liveops::IFeatureManager& featureManager)
      : LevelRushPopup(std::move(manager)), featureManager(featureManager) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  static Routine ShowPopup(std::shared_ptr<LevelRushManager> manager, liveops::IFeatureManager* featureManager);
  liveops::IFeatureManager& featureManager;
};

// A local rush starts on a trigger level, whatever the level required.
class LevelRushLocalStartedPopup final : public LevelRushPopup {
 public:
  static void Describe(TypeBuilder<LevelRushLocalStartedPopup>& type);
  using LevelRushPopup::LevelRushPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  static Routine ShowPopup(std::shared_ptr<LevelRushManager> manager);
};

// The reminder of a running rush at a visit's start.
class LevelRushStartupPopup final : public LevelRushPopup {
 public:
  static void Describe(TypeBuilder<LevelRushStartupPopup>& type);
  using LevelRushPopup::LevelRushPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
};

// Claims the presents that the last win reached.
class LevelRushRewardPopup final : public LevelRushPopup {
 public:
  static void Describe(TypeBuilder<LevelRushRewardPopup>& type);
  using LevelRushPopup::LevelRushPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;
};

// Ends a rush whose time is up: with the ended view after progress, silently without.
class LevelRushEndedPopup final : public LevelRushPopup {
 public:
  static void Describe(TypeBuilder<LevelRushEndedPopup>& type);
  using LevelRushPopup::LevelRushPopup;
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  static Routine ShowPopup(std::shared_ptr<LevelRushManager> manager);
};

// The rush's presents on the main map while it shows. The map is pooled: the rush takes off the presents that it
// placed on an earlier showing before it places them again, and so again when the save game synchronises; a rush that
// ends takes its presents off. The boot makes one.
class LevelRushMainMap final : public Object {
 public:
  LevelRushMainMap();

 private:
  Subscription settingsSynced, featureDeactivated;
};

}  // namespace tobrin::events
