/*
 * Declares the chain that carries a release number from the live schedule to the main progression.
 * The activation puts an instance into use, the data provider reads that instance's meta data and
 * the remembered type data, LevelRelease combines the two, and the amount provider passes the
 * result on as the cap. Meta data says what the schedule offers now, type data what the game
 * remembers, and only the latter answers a query for the cap. The feature manager and the user
 * settings are held by reference, so both must outlive the objects built here.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/event.h"
#include "base/object.h"
#include "boot/composition/system_builder.h"
#include "liveops/activation/feature_activation.h"
#include "liveops/data/feature_manager_interface.h"
#include "playerdata/settings/user_settings.h"
#include "progression/levels/level_database_collection.h"
#include "progression/main/main_progression.h"
#include "progression/release/level_release_sync_events.h"

// The live release of main-map levels: the schedule raises the highest human number that may be played, and the game
// remembers the highest one that it has ever seen, so that the cap never comes down.
namespace tobrin::progression {

struct LevelReleaseFeatureMetaData : liveops::FeatureMetaData {
  static void Describe(TypeBuilder<LevelReleaseFeatureMetaData>& type);
  // Stays 0 if the data names no number. A 0 never raises the cap, because an update needs a
  // number above the remembered one, which itself starts at 0.
  int MaxAvailableHumanNumber = 0;
};

// Belongs to the feature type and not to one instance, so the number carries over from one release
// to the next. LevelRelease writes it only to raise it, and the handler's merge takes the larger
// copy.
struct LevelReleaseTypeCustomData : liveops::FeatureTypeCustomData {
  static void Describe(TypeBuilder<LevelReleaseTypeCustomData>& type);
  int LastKnownMaxAvailableHumanLevelNumber = 0;
};

class ILevelReleaseFeatureHandler
    : public liveops::IFeatureTypeHandlerOf<liveops::FeatureInstanceCustomData, LevelReleaseFeatureMetaData,
                                            LevelReleaseTypeCustomData> {};

class LevelReleaseFeatureHandler final : public Object, public ILevelReleaseFeatureHandler {
 public:
  static void Describe(TypeBuilder<LevelReleaseFeatureHandler>& type);
  LevelReleaseFeatureHandler(std::shared_ptr<ILevelDatabaseCollection> levelDatabases,
                             liveops::IFeatureManager& featureManager)
      : levelDatabases(std::move(levelDatabases)), featureManager(featureManager) {}

  std::shared_ptr<liveops::FeatureInstanceCustomData> NewFeatureInstanceCustomData(
      const liveops::FeatureData& featureData) override;
  std::shared_ptr<LevelReleaseTypeCustomData> NewFeatureTypeCustomData() override;
  // Empty because the instances carry only the base data, with no release number to reconcile.
  void MergeFeatureInstanceStates(liveops::FeatureInstanceCustomData&, const liveops::FeatureInstanceCustomData*,
                                  const liveops::FeatureInstanceCustomData*) override {}
  // The larger number of the two.
  void MergeFeatureTypeState(LevelReleaseTypeCustomData& toMerge, const LevelReleaseTypeCustomData* current,
                             const LevelReleaseTypeCustomData* cloud) override;
  void FeatureRemovedFromDashboard(const liveops::InstancePtr& activatedFeatureInstanceData) override;
  void FadeToBlack() override {}
  std::string FeatureType() const override { return "level-release"; }
  // The data provider asks for one activated instance and reads one number from it, which fits a
  // single instance at a time.
  bool AllowMultipleFeatureInstances() const override { return false; }
  // Has to agree with the last step that UpgradeMetaData knows. Raising it to 4 also needs a
  // branch from 3 to 4, since that method throws on steps it does not list.
  int MetaDataVersion() const override { return 3; }
  // Version 2 named the last released dot index; version 3 names its human number.
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int fromVersion, int toVersion) override;

 private:
  std::shared_ptr<ILevelDatabaseCollection> levelDatabases;
  liveops::IFeatureManager& featureManager;
};

class ILevelReleaseFeatureActivation {
 public:
  virtual ~ILevelReleaseFeatureActivation() = default;
  // Ends a run-out instance, or else takes the available one into use.
  virtual void RefreshFeatureState() = 0;
  // Raised with each instance that a refresh takes into use.
  virtual Event<const liveops::InstancePtr&>& FeatureActivatedEvent() = 0;
};

// RefreshFeatureState drives this class by asking the feature manager directly what to end or
// start. It calls none of the ShouldActivate hooks below, which both answer no.
class LevelReleaseFeatureActivation final : public liveops::FeatureActivationBase<LevelReleaseFeatureMetaData>,
                                            public ILevelReleaseFeatureActivation {
 public:
  static void Describe(TypeBuilder<LevelReleaseFeatureActivation>& type);
  LevelReleaseFeatureActivation(liveops::IFeatureManager& featureManager, liveops::HandlerPtr handler,
                                playerdata::IUserSettings& userSettings)
      : FeatureActivationBase(featureManager, std::move(handler)), userSettings(userSettings) {}

  bool FeatureEnabled() override { return true; }
  void RefreshFeatureState() override;
  // Hands out the base class's own event, the one that LevelRelease subscribes to, so listeners on
  // either interface hear the same activations.
  Event<const liveops::InstancePtr&>& FeatureActivatedEvent() override { return FeatureActivated; }

 protected:
  int LocalFeatureDuration() const override { return 0; }
  bool ShouldActivateFeatureInternal(const std::shared_ptr<LevelReleaseFeatureMetaData>&) override { return false; }
  bool ShouldActivateLocalFeatureInternal(int) override { return false; }
  // A new instance needs no preparation; the save makes the activation part of the stored
  // settings. RefreshFeatureState calls this before it raises the event.
  void SetupFeatureInstance(const liveops::InstancePtr&) override { userSettings.SaveLocalSettings(); }

 private:
  playerdata::IUserSettings& userSettings;
};

class ILevelReleaseFeatureDataProvider {
 public:
  virtual ~ILevelReleaseFeatureDataProvider() = default;
  // May be null, so callers check it before reading or writing the number.
  virtual std::shared_ptr<LevelReleaseTypeCustomData> GetTypeCustomData() const = 0;
  // Null without an activated instance.
  virtual std::shared_ptr<LevelReleaseFeatureMetaData> GetFeatureMetaData() const = 0;
};

// Stores nothing itself and asks the manager on each call. Its lookups go by handler, so it must
// be given the same handler that was registered with the manager.
class LevelReleaseFeatureDataProvider final : public ILevelReleaseFeatureDataProvider {
 public:
  LevelReleaseFeatureDataProvider(liveops::IFeatureManager& featureManager, liveops::HandlerPtr handler)
      : featureManager(featureManager), handler(std::move(handler)) {}
  std::shared_ptr<LevelReleaseTypeCustomData> GetTypeCustomData() const override;
  std::shared_ptr<LevelReleaseFeatureMetaData> GetFeatureMetaData() const override;

 private:
  liveops::IFeatureManager& featureManager;
  liveops::HandlerPtr handler;
};

class ILevelRelease {
 public:
  virtual ~ILevelRelease() = default;
  // 0 when nothing was ever released.
  virtual int GetMaxAvailableHumanNumber() const = 0;
  // Takes the activated instance's number when it is higher than the remembered one.
  virtual void UpdateMaxAvailableHumanNumber() = 0;
};

// Keeps no copy of the number: each read goes through the data provider, which leaves the type
// data as the one place where the cap is stored.
class LevelRelease final : public Object, public ILevelRelease {
 public:
  // The activation is used only to subscribe and is not stored. An instance that is active already
  // is not looked at here, so Build calls UpdateMaxAvailableHumanNumber once afterwards.
  LevelRelease(liveops::IFeatureActivation& activation, playerdata::IUserSettings& userSettings,
               std::shared_ptr<ILevelReleaseFeatureDataProvider> dataProvider);
  int GetMaxAvailableHumanNumber() const override;
  void UpdateMaxAvailableHumanNumber() override;

 private:
  playerdata::IUserSettings& userSettings;
  std::shared_ptr<ILevelReleaseFeatureDataProvider> dataProvider;
};

// Refreshes the release at every moment that the sync events call safe.
class LevelReleaseActivationRefresher final : public Object {
 public:
  // Only subscribes and does not refresh by itself, so nothing is activated before the first sync
  // event.
  LevelReleaseActivationRefresher(ILevelReleaseFeatureActivation& activation,
                                  ILevelReleaseSyncEventProvider& syncEventProvider);
};

// The main progression's live cap.
class MainProgressionLevelAmountProvider final : public ILevelAmountProvider {
 public:
  static void Describe(TypeBuilder<MainProgressionLevelAmountProvider>& type);
  explicit MainProgressionLevelAmountProvider(std::shared_ptr<ILevelRelease> levelRelease)
      : levelRelease(std::move(levelRelease)) {}
  // Asks anew on each call, so a raised cap shows on the next query without any notification. A 0
  // for nothing released is passed on as it is.
  int GetMaxAvailableHumanNumber() const override { return levelRelease->GetMaxAvailableHumanNumber(); }

 private:
  std::shared_ptr<ILevelRelease> levelRelease;
};

// Members are destroyed in reverse order, so parts lets go of the refresher before the activation
// it refers to is released. Keep parts declared after the activation.
struct LevelReleaseSystem {
  std::shared_ptr<ILevelAmountProvider> levelAmountProvider;
  std::shared_ptr<ILevelReleaseFeatureActivation> levelReleaseFeatureActivation;
  Owned parts;
};

struct LevelReleaseSystemBuilder : ISystemBuilder {
  // Registers a new handler with the feature manager on each call. The cap can be read as soon as
  // this returns, because the number of an instance that is active already has been taken in by
  // then.
  static LevelReleaseSystem Build(liveops::IFeatureManager& featureManager, playerdata::IUserSettings& userSettings,
                                  ILevelReleaseSyncEventProvider& syncEventProvider,
                                  std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection);
};

}  // namespace tobrin::progression
