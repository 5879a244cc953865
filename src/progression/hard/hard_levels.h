#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/date_time.h"
#include "base/event.h"
#include "base/object.h"
#include "liveops/data/feature_manager_interface.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"

// Hard levels: while a scheduled instance runs, the levels of its range play with their hard parameters.
namespace tobrin::progression {

struct HardLevelsMetaData : liveops::FeatureMetaData {
  static void Describe(TypeBuilder<HardLevelsMetaData>& type);
  struct HardLevelRange {
    static void Describe(TypeBuilder<HardLevelRange>& type);
    int FromHumanNumber = 0;  // inclusive
    int ToHumanNumber = 0;    // inclusive
  };

  std::string LevelDatabaseContext;  // the descriptor of a level's root database, such as "main"
  HardLevelRange LevelRange;
  bool ShowInfoViews = false;
};

struct HardLevelsInstanceCustomData : liveops::FeatureInstanceCustomData {
  static void Describe(TypeBuilder<HardLevelsInstanceCustomData>& type);
  bool ShowedStartedPopup = false;
};

// Where in a range a level must lie.
enum class RangeMatchFilter { Any, Start, End };
enum class EventState { None, Started, Reminder, Completed, Expired };

class IHardLevelsFeatureTypeHandler
    : public liveops::IFeatureTypeHandlerOf<HardLevelsInstanceCustomData, HardLevelsMetaData,
                                            liveops::FeatureTypeCustomData> {};

class HardLevelsFeatureHandler final : public Object, public IHardLevelsFeatureTypeHandler {
 public:
  static void Describe(TypeBuilder<HardLevelsFeatureHandler>& type);
  explicit HardLevelsFeatureHandler(std::shared_ptr<ILevelDatabaseCollection> levelDatabases)
      : levelDatabases(std::move(levelDatabases)) {}

  std::shared_ptr<HardLevelsInstanceCustomData> NewFeatureInstanceCustomData(const liveops::FeatureData&) override;
  std::shared_ptr<liveops::FeatureTypeCustomData> NewFeatureTypeCustomData() override;
  // Seen on either device is seen.
  void MergeFeatureInstanceStates(HardLevelsInstanceCustomData& toMerge, const HardLevelsInstanceCustomData* current,
                                  const HardLevelsInstanceCustomData* cloud) override;
  void MergeFeatureTypeState(liveops::FeatureTypeCustomData&, const liveops::FeatureTypeCustomData*,
                             const liveops::FeatureTypeCustomData*) override {}
  // The instance counts as ended at once.
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& instance) override;
  void FadeToBlack() override {}
  std::string FeatureType() const override { return "hard-levels"; }
  bool AllowMultipleFeatureInstances() const override { return true; }
  int MetaDataVersion() const override { return 3; }
  // Version 1 listed ranges of dot indexes, version 2 held one, version 3 holds human numbers.
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;

 private:
  int GetHumanNumber(int index) const;

  std::shared_ptr<ILevelDatabaseCollection> levelDatabases;
};

// One activated instance, as the popups ask about it.
class IActivationData {
 public:
  virtual ~IActivationData() = default;
  virtual bool ShouldShownInfoViews() const = 0;
  virtual HardLevelsMetaData::HardLevelRange GetLevelRange() const = 0;
  virtual bool HasShowedStartedPopup() const = 0;
};

class IHardLevelsActivation {
 public:
  virtual ~IHardLevelsActivation() = default;
  Event<> OnHardLevelsChanged;

  virtual void Deactivate() = 0;
  // Ends the instance whose range ends at the level (Completed) or holds it (Expired).
  virtual void DeactivateHardLevels(const LevelProxy& level, EventState eventState) = 0;
  virtual bool IsFeatureExpired(const LevelProxy& level) = 0;
  // The started view was seen: the instance's time runs from now.
  virtual void MarkHardlLevelAsActivated(const LevelProxy& level) = 0;
  // Null when no activated instance matches.
  virtual std::shared_ptr<IActivationData> GetActivationDataForLevelInRange(const LevelProxy& level,
                                                                            RangeMatchFilter filter) = 0;
  virtual bool ShouldDeactivate(const LevelProxy& level) = 0;
  virtual void RefreshFeatures() = 0;
  virtual DateTime GetExpirationDateForHardLevels(const LevelProxy& level) = 0;
};

class HardLevelsActivation final : public IHardLevelsActivation {
 public:
  static void Describe(TypeBuilder<HardLevelsActivation>& type);
  HardLevelsActivation(liveops::IFeatureManager& featureManager, std::shared_ptr<HardLevelsFeatureHandler> handler,
                       playerdata::IUserSettings& userSettings, IMainProgression& mainProgression)
      : featureManager(featureManager),
        featureHandler(std::move(handler)),
        userSettings(userSettings),
        mainProgression(mainProgression) {}

  void Deactivate() override;
  void DeactivateHardLevels(const LevelProxy& level, EventState eventState) override;
  bool IsFeatureExpired(const LevelProxy& level) override;
  void MarkHardlLevelAsActivated(const LevelProxy& level) override;
  std::shared_ptr<IActivationData> GetActivationDataForLevelInRange(const LevelProxy& level,
                                                                    RangeMatchFilter filter) override;
  bool ShouldDeactivate(const LevelProxy& level) override;
  void RefreshFeatures() override;
  DateTime GetExpirationDateForHardLevels(const LevelProxy& level) override;

  // The first activated instance, in the manager's order, whose range matches the level.
  liveops::InstancePtr GetActivatedFeatureInstanceData(const LevelProxy& level, RangeMatchFilter filter);

 private:
  std::shared_ptr<HardLevelsMetaData> MetaDataOf(const liveops::ActivatedFeatureInstanceData& instance);
  bool TryActivate();
  bool TryDeactivateSilently();

  liveops::IFeatureManager& featureManager;
  std::shared_ptr<HardLevelsFeatureHandler> featureHandler;
  playerdata::IUserSettings& userSettings;
  IMainProgression& mainProgression;
};

class IHardLevels {
 public:
  virtual ~IHardLevels() = default;
  Event<> OnHardLevelsChanged;
  virtual bool IsLevelHard(const LevelProxy& level) const = 0;
};

class HardLevels final : public Object, public IHardLevels {
 public:
  static void Describe(TypeBuilder<HardLevels>& type);
  explicit HardLevels(std::shared_ptr<IHardLevelsActivation> activation);
  bool IsLevelHard(const LevelProxy& level) const override;

 private:
  std::shared_ptr<IHardLevelsActivation> activation;
};

// Tells the level databases which levels are hard.
// Holds the hard levels weakly: they reach the level databases, whose registry holds this, so a strong hold would keep
// both alive for good. Once they are gone, no level is hard.
class HardLevelsLevelDifficultyModifier final : public ILevelDifficultyModifier {
 public:
  explicit HardLevelsLevelDifficultyModifier(std::weak_ptr<IHardLevels> hardLevels)
      : hardLevels(std::move(hardLevels)) {}
  bool IsLevelHard(const LevelProxy& level) const override {
    const auto levels = hardLevels.lock();
    return levels && levels->IsLevelHard(level);
  }

 private:
  std::weak_ptr<IHardLevels> hardLevels;
};

}  // namespace tobrin::progression
