/*
 * Maps the feature manager's save-game record to short JSON keys, and trims its list of ended
 * instances just before it is written.
 */
#include "liveops/data/persistable_state.h"

#include "base/type_builder.h"

namespace tobrin::liveops {

void FeatureManagerPersistableState::Describe(TypeBuilder<FeatureManagerPersistableState>& type) {
  using T = FeatureManagerPersistableState;
  type.FullName("QuorvelModules.FeatureManager.FeatureManagerPersistableState")
      .Base<playerdata::IPersistableState, IJsonSerializationCallback>()
      .Mark(playerdata::SettingsProvider{"fmps", false})
      .Json("sv", &T::SerializedVersion)
      .Json("fid", &T::FeatureTypeDatas)
      .Json("df", &T::DeactivatedFeatures)
      .Json("dfp", &T::DeactivatedFeaturesPermanent)
      .Json("st", &T::ServerTimestamp);
}

void FeatureManagerPersistableState::PreSerialize() {
  // Ids are appended as instances end, so the front holds the oldest: of 53 ids the first 3 go and
  // 50 stay.
  if (DeactivatedFeatures.size() > kMaxDeactivatedFeatures) {
    DeactivatedFeatures.erase(DeactivatedFeatures.begin(),
                              DeactivatedFeatures.end() - static_cast<std::ptrdiff_t>(kMaxDeactivatedFeatures));
  }
}

}  // namespace tobrin::liveops
