/*
 * Turns a scheduled live feature into the highest main-map level that may be played. A sync event
 * makes the activation take the available instance into use; its event makes LevelRelease compare
 * that instance's number with the remembered one, and a higher number is stored in the type data
 * and saved. Readers get the remembered number, so the cap does not depend on an instance being
 * active. The handler supplies and merges that state and converts older meta data. Build
 * subscribes LevelRelease to the activation before it ties the activation to the sync events, so
 * no activation started by a sync event goes unheard.
 */
#include "progression/release/level_release.h"

#include <algorithm>

#include "base/error.h"
#include "base/type_builder.h"
#include "liveops/data/feature_handler.h"

namespace tobrin::progression {

using liveops::FeatureData;
using liveops::FeatureInstanceCustomData;
using liveops::InstancePtr;

// UpgradeMetaData writes its version 3 table under this same key, so the two must change together
// or upgraded data no longer reaches the field.
void LevelReleaseFeatureMetaData::Describe(TypeBuilder<LevelReleaseFeatureMetaData>& type) {
  type.FullName("QuorvelModules.LevelRelease.LevelReleaseFeatureMetaData")
      .Base<liveops::FeatureMetaData>()
      .Json("maxAvailableHumanNumber", &LevelReleaseFeatureMetaData::MaxAvailableHumanNumber);
}

// The remembered number is serialized as "hln"; under a renamed key, the number in data written
// earlier would not be found.
void LevelReleaseTypeCustomData::Describe(TypeBuilder<LevelReleaseTypeCustomData>& type) {
  type.FullName("QuorvelModules.LevelRelease.LevelReleaseTypeCustomData")
      .Base<liveops::FeatureTypeCustomData>()
      .Json("hln", &LevelReleaseTypeCustomData::LastKnownMaxAvailableHumanLevelNumber);
}

void LevelReleaseFeatureHandler::Describe(TypeBuilder<LevelReleaseFeatureHandler>& type) {
  type.FullName("QuorvelModules.LevelRelease.LevelReleaseFeatureHandler")
      .Base<liveops::IFeatureTypeHandler>()
      .Mark(liveops::DisplayNameAttribute{"Level Release 🗓"})
      .Mark(liveops::VersionDescriptionAttribute{
          "Now uses Human Number instead of Dot Index for determining the highest level."});
}

// The plain base type is enough, because the cap is kept in the type data and not with a single
// instance.
std::shared_ptr<FeatureInstanceCustomData> LevelReleaseFeatureHandler::NewFeatureInstanceCustomData(
    const FeatureData&) {
  return std::make_shared<FeatureInstanceCustomData>();
}

std::shared_ptr<LevelReleaseTypeCustomData> LevelReleaseFeatureHandler::NewFeatureTypeCustomData() {
  return std::make_shared<LevelReleaseTypeCustomData>();
}

// A missing copy counts as 0, so the merge works with one copy or none: 120 and 150 give 150, 120
// and null give 120, two nulls give 0. Taking the maximum keeps a merge from lowering the cap
// below either copy.
void LevelReleaseFeatureHandler::MergeFeatureTypeState(LevelReleaseTypeCustomData& toMerge,
                                                       const LevelReleaseTypeCustomData* current,
                                                       const LevelReleaseTypeCustomData* cloud) {
  toMerge.LastKnownMaxAvailableHumanLevelNumber = std::max(current ? current->LastKnownMaxAvailableHumanLevelNumber : 0,
                                                           cloud ? cloud->LastKnownMaxAvailableHumanLevelNumber : 0);
}

void LevelReleaseFeatureHandler::FeatureRemovedFromDashboard(const InstancePtr&) {
  // Only the instance is ended here; this method does not touch the remembered number.
  if (featureManager.HasActiveFeature(*this)) featureManager.DeactivateFeature(*this);
}

// Accepts single steps only: 0 to 1 and 1 to 2 return the data as it is, 2 to 3 converts it, and a
// jump such as 1 to 3 throws. Each path returns a table or throws, so the result is never empty.
std::optional<Hashtable> LevelReleaseFeatureHandler::UpgradeMetaData(const Hashtable& metaData, int fromVersion,
                                                                     int toVersion) {
  if ((fromVersion == 0 && toVersion == 1) || (fromVersion == 1 && toVersion == 2)) return metaData;
  if (fromVersion != 2 || toVersion != 3) {
    throw InvalidOperationError("The level release cannot upgrade its meta data from version " +
                                std::to_string(fromVersion) + " to " + std::to_string(toVersion));
  }
  // The old key is tried first, so a table with both keys is converted from its dot index. The
  // result is a new table with the human number alone; other entries are not carried over.
  if (const JsonValue* dotIndex = metaData.Find("maxAvailableLevel")) {
    // Dot index and human number can differ, and the main database is what maps one to the other.
    // It is fetched only in this branch, so the other steps work without it.
    const auto database = levelDatabases->GetLevelDatabase(MapIdentifier::Main);
    if (!database) throw InvalidOperationError("There is no main level database to upgrade the level release with");
    Hashtable upgraded;
    upgraded.Set("maxAvailableHumanNumber", database->GetHumanNumber(LevelProxy(*database, {dotIndex->AsInt()})));
    return upgraded;
  }
  if (metaData.Find("maxAvailableHumanNumber")) return metaData;
  throw InvalidOperationError("Current meta data did not contain expected data");
}

void LevelReleaseFeatureActivation::Describe(TypeBuilder<LevelReleaseFeatureActivation>& type) {
  type.FullName("QuorvelModules.LevelRelease.LevelReleaseFeatureActivation").Base<ILevelReleaseFeatureActivation>();
}

// Ending and starting exclude each other within one call: after a deactivation, a successor that
// is already available waits for the next refresh.
void LevelReleaseFeatureActivation::RefreshFeatureState() {
  if (featureManager.ShouldDeactivateFeature(*featureHandler)) {
    featureManager.DeactivateFeature(*featureHandler);
    return;
  }
  // Only what the schedule offers now, and only once: an instance that is active already stays as it is.
  if (!featureManager.CanActivateFeature(*featureHandler)) return;
  const InstancePtr instance =
      featureManager.ActivateFeature(featureHandler, featureManager.GetAvailableFeature(*featureHandler));
  if (!instance) return;
  // Saves the settings before listeners run. LevelRelease saves again from its listener if the new
  // instance raises the cap.
  SetupFeatureInstance(instance);
  FeatureActivated.Raise(instance);
}

std::shared_ptr<LevelReleaseTypeCustomData> LevelReleaseFeatureDataProvider::GetTypeCustomData() const {
  // The cast gives null for absent state as well as for state of another type, and LevelRelease
  // handles both alike.
  return std::dynamic_pointer_cast<LevelReleaseTypeCustomData>(featureManager.GetFeatureTypeCustomData(*handler));
}

std::shared_ptr<LevelReleaseFeatureMetaData> LevelReleaseFeatureDataProvider::GetFeatureMetaData() const {
  const InstancePtr instance = featureManager.GetActivatedFeature(*handler);
  if (!instance || !instance->FeatureData()) return nullptr;
  return featureManager.GetFeatureInstanceMetaData<LevelReleaseFeatureMetaData>(*instance->FeatureData());
}

LevelRelease::LevelRelease(liveops::IFeatureActivation& activation, playerdata::IUserSettings& userSettings,
                           std::shared_ptr<ILevelReleaseFeatureDataProvider> dataProvider)
    : userSettings(userSettings), dataProvider(std::move(dataProvider)) {
  // The instance argument is ignored, since the update looks up the activated instance through the
  // data provider. The event must therefore be raised after the manager has activated it.
  activation.FeatureActivated.Add(this, [this](const InstancePtr&) { UpdateMaxAvailableHumanNumber(); });
}

int LevelRelease::GetMaxAvailableHumanNumber() const {
  const auto data = dataProvider->GetTypeCustomData();
  return data ? data->LastKnownMaxAvailableHumanLevelNumber : 0;
}

void LevelRelease::UpdateMaxAvailableHumanNumber() {
  const auto metaData = dataProvider->GetFeatureMetaData();
  if (!metaData) return;
  const auto data = dataProvider->GetTypeCustomData();
  // An equal number returns too, which spares a save that would change nothing. With 150
  // remembered, an instance with 140 or 150 is ignored, while 160 is stored and saved.
  if (!data || data->LastKnownMaxAvailableHumanLevelNumber >= metaData->MaxAvailableHumanNumber) return;
  data->LastKnownMaxAvailableHumanLevelNumber = metaData->MaxAvailableHumanNumber;
  userSettings.SaveLocalSettings();
}

LevelReleaseActivationRefresher::LevelReleaseActivationRefresher(ILevelReleaseFeatureActivation& activation,
                                                                 ILevelReleaseSyncEventProvider& syncEventProvider) {
  // The callback holds the activation by reference and does not keep it alive, so the activation
  // must outlast the subscription.
  syncEventProvider.SafeToSync.Add(this, [&activation] { activation.RefreshFeatureState(); });
}

void MainProgressionLevelAmountProvider::Describe(TypeBuilder<MainProgressionLevelAmountProvider>& type) {
  type.FullName("QuorvelModules.LevelRelease.MainProgressionLevelAmountProvider").Base<ILevelAmountProvider>();
}

LevelReleaseSystem LevelReleaseSystemBuilder::Build(liveops::IFeatureManager& featureManager,
                                                    playerdata::IUserSettings& userSettings,
                                                    ILevelReleaseSyncEventProvider& syncEventProvider,
                                                    std::shared_ptr<ILevelDatabaseCollection> levelDatabaseCollection) {
  auto handler = std::make_shared<LevelReleaseFeatureHandler>(std::move(levelDatabaseCollection), featureManager);
  featureManager.RegisterFeatureHandler(handler);
  auto activation = std::make_shared<LevelReleaseFeatureActivation>(featureManager, handler, userSettings);
  auto dataProvider = std::make_shared<LevelReleaseFeatureDataProvider>(featureManager, handler);
  auto levelRelease = std::make_shared<LevelRelease>(*activation, userSettings, dataProvider);
  // An instance that was active before LevelRelease subscribed raises no event for it, so its
  // number is picked up here once.
  levelRelease->UpdateMaxAvailableHumanNumber();
  auto refresher = std::make_shared<LevelReleaseActivationRefresher>(*activation, syncEventProvider);
  // The refresher has no other owner than parts, so the caller has to hold on to the whole result
  // and not just the amount provider.
  return {.levelAmountProvider = std::make_shared<MainProgressionLevelAmountProvider>(levelRelease),
          .levelReleaseFeatureActivation = activation,
          .parts = {handler, levelRelease, refresher}};
}

}  // namespace tobrin::progression
