/*
 * Makes a range of levels hard for as long as a live feature instance covers them.
 * HardLevelsFeatureHandler supplies the feature's data: it creates and merges the state of an
 * instance and upgrades older metadata. HardLevelsActivation starts and ends instances through the
 * feature manager and finds the one that covers a given level; it searches the activated instances
 * at each query and keeps no list of its own. HardLevels answers IsLevelHard from that search and
 * passes on OnHardLevelsChanged, which tells listeners that the set of active ranges may have
 * changed.
 */
#include "progression/hard/hard_levels.h"

#include "base/error.h"
#include "base/type_builder.h"
#include "liveops/data/feature_handler.h"

namespace tobrin::progression {

using liveops::InstancePtr;

void HardLevelsMetaData::Describe(TypeBuilder<HardLevelsMetaData>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsMetaData")
      .Base<liveops::FeatureMetaData>()
      .Json("LevelDatabaseContext", &HardLevelsMetaData::LevelDatabaseContext)
      .Json("LevelRange", &HardLevelsMetaData::LevelRange)
      .Json("ShowInfoViews", &HardLevelsMetaData::ShowInfoViews);
}

void HardLevelsMetaData::HardLevelRange::Describe(TypeBuilder<HardLevelRange>& type) {
  // UpgradeMetaData writes these same two keys in its step from 2 to 3, so they have to change
  // together.
  type.FullName("QuorvelModules.HardLevels.HardLevelsMetaData.HardLevelRange")
      .Json("FromHumanNumber", &HardLevelRange::FromHumanNumber)
      .Json("ToHumanNumber", &HardLevelRange::ToHumanNumber);
}

void HardLevelsInstanceCustomData::Describe(TypeBuilder<HardLevelsInstanceCustomData>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsInstanceCustomData")
      .Base<liveops::FeatureInstanceCustomData>()
      .Json("ShowedStartedPopup", &HardLevelsInstanceCustomData::ShowedStartedPopup);
}

void HardLevelsFeatureHandler::Describe(TypeBuilder<HardLevelsFeatureHandler>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsFeatureHandler")
      .Base<liveops::IFeatureTypeHandler>()
      .Mark(liveops::MainMapFeatureAttribute{})
      .Mark(liveops::DisplayNameAttribute{"Hard Levels ☠"})
      .Mark(liveops::VersionDescriptionAttribute{"Now supports setting hard levels range using human numbers."});
}

std::shared_ptr<HardLevelsInstanceCustomData> HardLevelsFeatureHandler::NewFeatureInstanceCustomData(
    const liveops::FeatureData&) {
  return std::make_shared<HardLevelsInstanceCustomData>();
}

std::shared_ptr<liveops::FeatureTypeCustomData> HardLevelsFeatureHandler::NewFeatureTypeCustomData() {
  return std::make_shared<liveops::FeatureTypeCustomData>();
}

void HardLevelsFeatureHandler::MergeFeatureInstanceStates(HardLevelsInstanceCustomData& toMerge,
                                                          const HardLevelsInstanceCustomData* current,
                                                          const HardLevelsInstanceCustomData* cloud) {
  // Once shown on either side, the popup counts as shown: false here and true in the cloud gives
  // true. Either state may be null and then counts as not shown.
  toMerge.ShowedStartedPopup = (current && current->ShowedStartedPopup) || (cloud && cloud->ShowedStartedPopup);
}

void HardLevelsFeatureHandler::FeatureRemovedFromDashboard(const InstancePtr& instance) {
  // One second after the Unix epoch lies long in the past, so the end time has passed by any
  // present clock.
  if (instance && instance->FeatureData()) instance->FeatureData()->SetEndUnixTime(1);
}

int HardLevelsFeatureHandler::GetHumanNumber(int index) const {
  const auto database = levelDatabases->GetLevelDatabase(MapIdentifier::Main);
  // -1 stands for both a missing main database and an index outside it.
  if (!database || !database->ValidateLevelIndex(index)) return -1;
  return database->GetHumanNumber(LevelProxy(*database, {index}));
}

// Takes one version step at a time: 0 to 1, 1 to 2 or 2 to 3. Any other pair, such as 1 to 3,
// throws, as does a step from 1 whose data holds no range.
std::optional<Hashtable> HardLevelsFeatureHandler::UpgradeMetaData(const Hashtable& metaData, int fromVersion,
                                                                   int toVersion) {
  if (fromVersion == 0 && toVersion == 1) return metaData;
  if (fromVersion == 1 && toVersion == 2) {
    const JsonValue* ranges = metaData.Find("levelRanges");
    if (!ranges) {
      // Data that already has the newer key passes through unchanged.
      if (metaData.Contains("LevelRange")) return metaData;
      throw InvalidOperationError("Current meta data did not contain expected data");
    }
    const ArrayList list = ranges->AsList();
    if (list.empty()) throw InvalidOperationError("Current meta data did not contain expected data");
    // Version 2 holds a single range, so only the first entry is kept: a list of 10 to 20 and 30
    // to 40 becomes IndexFrom 10 and IndexTo 20.
    const Hashtable first = list[0].AsMap();
    Hashtable range;
    range.Set("IndexFrom", first["indexFrom"].AsInt());
    range.Set("IndexTo", first["indexTo"].AsInt());
    Hashtable upgraded;
    // The keys also change their first letter to upper case in this step, so each value is copied
    // by hand.
    upgraded.Set("LevelDatabaseContext", metaData["levelDatabaseContext"]);
    upgraded.Set("ShowInfoViews", metaData["showInfoViews"]);
    upgraded.Set("LevelRange", range);
    return upgraded;
  }
  if (fromVersion == 2 && toVersion == 3) {
    const Hashtable old = metaData["LevelRange"].AsMap();
    Hashtable range;
    // Version 2 stores database indexes and version 3 the numbers that players see, so this step
    // needs the main database. Without it both ends become -1, a range that covers no positive
    // level number.
    range.Set("FromHumanNumber", GetHumanNumber(old["IndexFrom"].AsInt()));
    range.Set("ToHumanNumber", GetHumanNumber(old["IndexTo"].AsInt()));
    Hashtable upgraded;
    upgraded.Set("LevelDatabaseContext", metaData["LevelDatabaseContext"]);
    upgraded.Set("ShowInfoViews", metaData["ShowInfoViews"]);
    upgraded.Set("LevelRange", range);
    return upgraded;
  }
  throw InvalidOperationError("Hard levels cannot upgrade their meta data from version " + std::to_string(fromVersion) +
                              " to " + std::to_string(toVersion));
}

namespace {

class ActivationData final : public IActivationData {
 public:
  ActivationData(std::shared_ptr<HardLevelsMetaData> metaData, std::shared_ptr<HardLevelsInstanceCustomData> custom)
      : metaData(std::move(metaData)), custom(std::move(custom)) {}
  bool ShouldShownInfoViews() const override { return metaData->ShowInfoViews; }
  HardLevelsMetaData::HardLevelRange GetLevelRange() const override { return metaData->LevelRange; }
  // The custom data may be missing, which counts as not shown. The metadata is read unchecked
  // above because the search returns only instances whose metadata was found.
  bool HasShowedStartedPopup() const override { return custom && custom->ShowedStartedPopup; }

 private:
  std::shared_ptr<HardLevelsMetaData> metaData;
  std::shared_ptr<HardLevelsInstanceCustomData> custom;
};

bool Matches(const HardLevelsMetaData::HardLevelRange& range, int human, RangeMatchFilter filter) {
  switch (filter) {
    // Both ends belong to the range. For 10 to 20, Any accepts 10 through 20, Start only 10 and
    // End only 20; in a range of one level, that level matches all three.
    case RangeMatchFilter::Any: return range.FromHumanNumber <= human && human <= range.ToHumanNumber;
    case RangeMatchFilter::Start: return human == range.FromHumanNumber;
    case RangeMatchFilter::End: return human == range.ToHumanNumber;
  }
  return false;
}

}  // namespace

void HardLevelsActivation::Describe(TypeBuilder<HardLevelsActivation>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsActivation").Base<IHardLevelsActivation>();
}

std::shared_ptr<HardLevelsMetaData> HardLevelsActivation::MetaDataOf(
    const liveops::ActivatedFeatureInstanceData& instance) {
  return instance.FeatureData() ? featureManager.GetFeatureInstanceMetaData<HardLevelsMetaData>(*instance.FeatureData())
                                : nullptr;
}

// Returns the first activated instance that fits, so when ranges overlap the feature manager's
// order decides. Null means that no active range covers the level.
InstancePtr HardLevelsActivation::GetActivatedFeatureInstanceData(const LevelProxy& level, RangeMatchFilter filter) {
  if (!level.IsValid()) return nullptr;
  const auto descriptors = level.AnalyticsDescriptors();
  if (descriptors.empty()) return nullptr;
  const int human = level.HumanNumber();
  for (const InstancePtr& instance : featureManager.GetActivatedFeatures(*featureHandler)) {
    const auto metaData = instance ? MetaDataOf(*instance) : nullptr;
    // A human number alone does not tell which database the level is from, so the level's first
    // descriptor has to equal the context in the metadata.
    if (!metaData || metaData->LevelDatabaseContext != descriptors.front()) continue;
    if (Matches(metaData->LevelRange, human, filter)) return instance;
  }
  return nullptr;
}

std::shared_ptr<IActivationData> HardLevelsActivation::GetActivationDataForLevelInRange(const LevelProxy& level,
                                                                                        RangeMatchFilter filter) {
  const InstancePtr instance = GetActivatedFeatureInstanceData(level, filter);
  if (!instance) return nullptr;
  return std::make_shared<ActivationData>(MetaDataOf(*instance),
                                          instance->GetCustomInstanceData<HardLevelsInstanceCustomData>());
}

void HardLevelsActivation::MarkHardlLevelAsActivated(const LevelProxy& level) {
  // Any level in the range will do, not just its first. A repeated call moves the activation time
  // to the present again.
  const InstancePtr instance = GetActivatedFeatureInstanceData(level, RangeMatchFilter::Any);
  if (!instance) return;
  if (const auto custom = instance->GetCustomInstanceData<HardLevelsInstanceCustomData>()) {
    custom->ShowedStartedPopup = true;
  }
  if (instance->FeatureInstanceActivationData) {
    instance->FeatureInstanceActivationData->ActivationServerTimeStamp = featureManager.ServerTime();
  }
  userSettings.SaveLocalSettings();
}

bool HardLevelsActivation::IsFeatureExpired(const LevelProxy& level) {
  const InstancePtr instance = GetActivatedFeatureInstanceData(level, RangeMatchFilter::Any);
  // With no instance for the level this is false, while ShouldDeactivate is true: nothing has
  // expired, yet there is nothing to keep active either.
  return instance && featureManager.ShouldDeactivateFeature(*featureHandler, instance);
}

bool HardLevelsActivation::ShouldDeactivate(const LevelProxy& level) {
  const InstancePtr instance = GetActivatedFeatureInstanceData(level, RangeMatchFilter::Any);
  return !instance || featureManager.ShouldDeactivateFeature(*featureHandler, instance);
}

void HardLevelsActivation::DeactivateHardLevels(const LevelProxy& level, EventState eventState) {
  if (eventState != EventState::Completed && eventState != EventState::Expired) {
    throw InvalidOperationError("Hard levels should only deactivate due to completion or expiration");
  }
  // Completion counts only on the last level of the range: for 10 to 20, level 20 ends the
  // instance, while level 15 finds nothing and leaves it running. Expiry may be noticed on any
  // level of the range.
  const InstancePtr instance = GetActivatedFeatureInstanceData(
      level, eventState == EventState::Completed ? RangeMatchFilter::End : RangeMatchFilter::Any);
  // The popup found it a moment ago; when it has gone since, there is nothing left to end.
  if (!instance) return;
  featureManager.DeactivateFeature(*featureHandler, instance);
  OnHardLevelsChanged.Raise();
}

void HardLevelsActivation::Deactivate() {
  // The type runs several instances at once: end every one.
  for (const InstancePtr& instance : featureManager.GetActivatedFeatures(*featureHandler)) {
    featureManager.DeactivateFeature(*featureHandler, instance);
  }
  OnHardLevelsChanged.Raise();
}

bool HardLevelsActivation::TryActivate() {
  const int human = mainProgression.GetFarthestUnlockedLevelHumanNumber();
  bool changed = false;
  for (const liveops::FeaturePtr& feature : featureManager.GetAvailableFeatures(*featureHandler)) {
    if (!feature || !featureManager.CanActivateFeature(*featureHandler, feature)) continue;
    const auto metaData = featureManager.GetFeatureInstanceMetaData<HardLevelsMetaData>(*feature);
    // A range that the player has already passed is not started: 10 to 20 is skipped at level 21
    // but can still start at level 5 or 20.
    if (!metaData || metaData->LevelRange.ToHumanNumber < human) continue;
    if (featureManager.ActivateFeature(featureHandler, feature)) changed = true;
  }
  return changed;
}

bool HardLevelsActivation::TryDeactivateSilently() {
  const int human = mainProgression.GetFarthestUnlockedLevelHumanNumber();
  bool changed = false;
  for (const InstancePtr& instance : featureManager.GetActivatedFeatures(*featureHandler)) {
    if (!featureManager.ShouldDeactivateFeature(*featureHandler, instance)) continue;
    const auto metaData = MetaDataOf(*instance);
    // MetaDataOf gives null for an instance without FeatureData, so this check also covers the use
    // of FeatureData below.
    if (!metaData) continue;
    // An instance that the player has passed without its completed view ends too, or its levels would stay hard.
    const bool before = human < metaData->LevelRange.FromHumanNumber;
    const bool behind = human > metaData->LevelRange.ToHumanNumber;
    // While the player is inside the range the instance is left alone here; DeactivateHardLevels
    // can end it from one of its levels.
    if (!before && !behind) continue;
    const auto custom = instance->GetCustomInstanceData<HardLevelsInstanceCustomData>();
    if (before && featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*instance) >= 1 &&
        instance->FeatureData()->MaxDuration != 0 && !(custom && custom->ShowedStartedPopup)) {
      return false;
    }
    featureManager.DeactivateFeature(*featureHandler, instance);
    changed = true;
  }
  return changed;
}

void HardLevelsActivation::RefreshFeatures() {
  // Both results are stored before they are tested. Calling the two inside the condition would
  // skip the deactivation whenever something was activated. Listeners get one event for both.
  const bool activated = TryActivate();
  const bool deactivated = TryDeactivateSilently();
  if (activated || deactivated) OnHardLevelsChanged.Raise();
}

DateTime HardLevelsActivation::GetExpirationDateForHardLevels(const LevelProxy& level) {
  const InstancePtr instance = GetActivatedFeatureInstanceData(level, RangeMatchFilter::Any);
  // With no instance the date is the epoch, which reads as long expired. An instance without an
  // end date gives the maximum date instead, so callers can compare either with the present.
  if (!instance || !instance->FeatureData()) return DateTime::UnixEpoch();
  const int64_t end = instance->FeatureData()->CorrectedEndUnixTime();
  if (end >= liveops::FeatureData::kNoEndDate) return DateTime::MaxValue();
  return DateTime::UnixEpoch().AddSeconds(static_cast<double>(end));
}

void HardLevels::Describe(TypeBuilder<HardLevels>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevels").Base<IHardLevels>();
}

HardLevels::HardLevels(std::shared_ptr<IHardLevelsActivation> activation) : activation(std::move(activation)) {
  // The parameter of the same name is empty after the move, so the member has to be reached
  // through this.
  this->activation->OnHardLevelsChanged.Add(this, [this] { OnHardLevelsChanged.Raise(); });
}

bool HardLevels::IsLevelHard(const LevelProxy& level) const {
  // Depends only on an active instance covering the level, whether or not its started popup has
  // been shown.
  return activation->GetActivationDataForLevelInRange(level, RangeMatchFilter::Any) != nullptr;
}

}  // namespace tobrin::progression
