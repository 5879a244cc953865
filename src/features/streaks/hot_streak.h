#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/routine.h"
#include "economy/inventory/inventory_item.h"
#include "level/flow/hot_streak.h"
#include "liveops/data/feature_handler.h"
#include "liveops/data/feature_manager_interface.h"
#include "map/popups/map_popup_manager.h"
#include "platform/analytics/analytics.h"
#include "platform/configuration/configuration_manager.h"

// The hot streak, "hot-streak": while it runs, every main level won that moves the map on counts one win; the wins
// reach tiers, and each tier's boosters come free at the start of every main level. A lost level, or one left after a
// move, puts the count back to 0. A player's first streak is the device's own, from HotStreakConfig; the schedule's
// come after it.
namespace tobrin::features {

struct HotStreakType {
  static constexpr std::string_view Boosters = "Boosters";
  static constexpr std::string_view ExtraMoves = "ExtraMoves";
  static std::vector<std::string> GetIdentifiers() { return {std::string(Boosters), std::string(ExtraMoves)}; }
};

struct HotStreakTier {
  static void Describe(TypeBuilder<HotStreakTier>& type);
  int RequiredWins = 0;
  std::vector<economy::ItemAmount> Bonuses;
  int LifeSaverExtraMoves = 0;  // carried, never read
};

struct HotStreakConfig {
  static void Describe(TypeBuilder<HotStreakConfig>& type);
  bool FeatureEnabled = false;
  int LevelRequiredGlobal = 0;       // for a scheduled streak: the farthest unlocked level's human number
  int LevelRequiredLocal = 0;        // for the device's own first streak
  int MaxPlayTimeDurationLocal = 0;  // seconds, of the device's own streak only
  std::string HotStreakType;
  std::vector<HotStreakTier> Tiers;  // ascending by RequiredWins
  liveops::FeatureNotificationSettings FeatureNotificationSettings;
};

struct HotStreakMetaData : liveops::FeatureMetaData {
  static void Describe(TypeBuilder<HotStreakMetaData>& type);
  std::string HotStreakType;
  std::vector<HotStreakTier> Tiers;
};

struct HotStreakInstanceCustomData : liveops::FeatureInstanceCustomData {
  static void Describe(TypeBuilder<HotStreakInstanceCustomData>& type);
  int Progress = 0;  // "pr"
};

struct HotStreakTypeCustomData : liveops::FeatureTypeCustomData {
  static void Describe(TypeBuilder<HotStreakTypeCustomData>& type);
  bool HasEverStartedLocalFeature = false;  // "clf": never false again once the device's own streak began
};

struct HotStreakBasicEven : BasicEvent {
  static void Describe(TypeBuilder<HotStreakBasicEven>& type);
  RequiredParam<std::string> FeatureInstanceID;
  RequiredParam<int> LevelMapNumber;
  RequiredParam<int> TierReached;  // from 1; 0 for none
};

struct HotStreakTierReached : HotStreakBasicEven {
  static void Describe(TypeBuilder<HotStreakTierReached>& type);
};

struct HotStreakLost : HotStreakBasicEven {
  static void Describe(TypeBuilder<HotStreakLost>& type);
  RequiredParam<int> StreakLength;
};

// "Only 5 hours left till Hot Streaks fizzles out!": the whole hours left, at least 1.
std::string HotStreakNotificationText(std::chrono::seconds timeLeft);

class IHotStreakProvider {
 public:
  virtual ~IHotStreakProvider() = default;
  virtual std::shared_ptr<const HotStreakConfig> Config() const = 0;
  virtual std::string GetTextForNotification(std::chrono::seconds timeLeft,
                                             const liveops::ActivatedFeatureInstanceData& instance) const = 0;
  virtual Routine ShowProgressViewAndWait() = 0;
  // The farthest unlocked main level's human number.
  virtual int FarthestUnlockedLevelHumanNumber() const = 0;
  virtual void SaveLocalSettings() = 0;
};

// The game's side: the configuration, the progress view, the map and the save game.
class HotStreakProvider final : public IHotStreakProvider {
 public:
  explicit HotStreakProvider(const IConfigurationRepositoryGetter& configuration) : configuration(configuration) {}
  std::shared_ptr<const HotStreakConfig> Config() const override;
  std::string GetTextForNotification(std::chrono::seconds timeLeft,
                                     const liveops::ActivatedFeatureInstanceData& instance) const override;
  Routine ShowProgressViewAndWait() override;
  int FarthestUnlockedLevelHumanNumber() const override;
  void SaveLocalSettings() override;

 private:
  const IConfigurationRepositoryGetter& configuration;
};

class HotStreakManager final
    : public Object,
      public liveops::IFeatureTypeHandlerOf<HotStreakInstanceCustomData, HotStreakMetaData, HotStreakTypeCustomData>,
      public liveops::IFeatureNotifications,
      public level::IHotStreak {
 public:
  static void Describe(TypeBuilder<HotStreakManager>& type);
  static constexpr std::string_view kFeatureType = "hot-streak";

  // Null arguments are ArgumentErrors naming them.
  HotStreakManager(liveops::IFeatureManager* featureManager, std::shared_ptr<IHotStreakProvider> provider,
                   IAnalytics* analytics);
  // With its three map popups, the start, the progress and the visit's, registered in that order when there is a map.
  static std::shared_ptr<HotStreakManager> Create(liveops::IFeatureManager* featureManager,
                                                  std::shared_ptr<IHotStreakProvider> provider,
                                                  map::IMapPopupManager* mapPopupManager, IAnalytics* analytics);

  // Queries. Without a running streak, or with the feature switched off, all of them read as nothing.
  bool IsHotStreakActive() const override;
  int Progress() const override;
  void SetProgress(int progress);
  std::vector<HotStreakTier> GetTiers() const;
  int MaxWins() const;
  int CurrentTierIndex() const override;
  HotStreakTier CurrentTier() const;
  std::vector<economy::ItemAmount> CurrentTierBonus() const { return CurrentTier().Bonuses; }
  std::vector<economy::ItemAmount> GetBonusForTier(int tierIndex) const override;
  int SecondsLeft() const override;
  std::string GetTimeRemainingForHotStreakAsString() const;
  std::optional<std::string> GetHotStreakType() const;
  bool IsLocalFeature() const;
  // Set when the count moved since the progress view last showed; memory only.
  bool ProgressChanged() const { return progressChanged; }
  // The share of the bar: each tier an equal part, the wins inside it filling it evenly.
  float CalculateProgressAsPercentage() const;
  IHotStreakProvider& Provider() const { return *provider; }

  // Commands.
  void IncreaseProgress(int levelNumber) override;
  void ResetProgress(int levelNumber) override;
  bool ShouldActivateHotStreak() const;
  bool ShouldActiveLocalHotStreak() const;
  void ActivateHotStreak(bool local);
  bool ShouldDeactivateHotStreak() const;
  void DeactivateHotStreak();
  // The progress view to its close; then the count's change has been seen.
  Routine ShowProgressViewAndWait();

  // The feature framework's side.
  std::shared_ptr<HotStreakInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override;
  std::shared_ptr<HotStreakTypeCustomData> NewFeatureTypeCustomData() override;
  void MergeFeatureInstanceStates(HotStreakInstanceCustomData& toMerge, const HotStreakInstanceCustomData* current,
                                  const HotStreakInstanceCustomData* cloud) override;
  void MergeFeatureTypeState(HotStreakTypeCustomData& toMerge, const HotStreakTypeCustomData* current,
                             const HotStreakTypeCustomData* cloud) override;
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) override;
  void FadeToBlack() override;
  std::string FeatureType() const override { return std::string(kFeatureType); }
  bool AllowMultipleFeatureInstances() const override { return false; }
  int MetaDataVersion() const override { return 2; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;
  std::shared_ptr<const liveops::FeatureNotificationSettings> GetFeatureNotificationSettings() const override;
  std::string GetNotificationText(std::chrono::seconds timeSpan,
                                  const liveops::ActivatedFeatureInstanceData& instance) override;

 private:
  const HotStreakConfig& Config() const;
  liveops::InstancePtr ActiveInstance() const;
  std::shared_ptr<HotStreakInstanceCustomData> InstanceCustomData() const;
  std::shared_ptr<HotStreakTypeCustomData> TypeCustomData() const;
  std::shared_ptr<HotStreakMetaData> MetaData() const;
  liveops::HandlerPtr Self();

  liveops::IFeatureManager& featureManager;
  std::shared_ptr<IHotStreakProvider> provider;
  IAnalytics* analytics;
  bool progressChanged = false;
};

// At a map arrival: the player's first streak, or a scheduled one, begins and shows its progress.
class HotStreakStartPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<HotStreakStartPopup>& type);
  explicit HotStreakStartPopup(std::shared_ptr<HotStreakManager> manager) : manager(std::move(manager)) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  Routine Start(bool local);
  std::shared_ptr<HotStreakManager> manager;
};

// After a level that moved the count, up or back to 0.
class HotStreakProgressPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<HotStreakProgressPopup>& type);
  explicit HotStreakProgressPopup(std::shared_ptr<HotStreakManager> manager) : manager(std::move(manager)) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  std::shared_ptr<HotStreakManager> manager;
};

// At the start of a visit, while a streak runs.
class HotStreakSessionPopup final : public Object, public views::IMapPopup {
 public:
  static void Describe(TypeBuilder<HotStreakSessionPopup>& type);
  explicit HotStreakSessionPopup(std::shared_ptr<HotStreakManager> manager) : manager(std::move(manager)) {}
  void TryShowPopup(int unlockedLevelIndex, views::PopupFlow& popupFlow) override;

 private:
  std::shared_ptr<HotStreakManager> manager;
};

}  // namespace tobrin::features
