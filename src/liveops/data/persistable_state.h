#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "liveops/data/feature_manager_interface.h"
#include "playerdata/settings/settings_provider.h"

namespace tobrin::liveops {

class IFeatureMergeUtil;
class IFeatureManagerAnalytics;
class FeatureManager;

// The feature manager's part of the save game ("fmps", private): the data of every feature type, the ids of ended
// instances, and the last server time.
class FeatureManagerPersistableState final : public playerdata::IPersistableStateOf<FeatureManagerPersistableState>,
                                             public IJsonSerializationCallback {
 public:
  static void Describe(TypeBuilder<FeatureManagerPersistableState>& type);
  static constexpr int kSerializedVersion = 1;
  static constexpr size_t kMaxDeactivatedFeatures = 50;

  // Set once by the composition; the merge and the cleaning use them.
  static void Initialize(std::shared_ptr<IFeatureMergeUtil> featureMergeUtil,
                         std::shared_ptr<IFeatureManagerAnalytics> featureManagerAnalytics,
                         std::shared_ptr<FeatureManager> featureManager);

  void MergeFromOther(const FeatureManagerPersistableState& newest,
                      const FeatureManagerPersistableState* last) override;
  // Resets custom data of the wrong class, and merges away extra instances of single-instance types.
  void CleanStateIfInvalid();

  void PreSerialize() override;
  void PostDeserialize() override {}

  TypeDataPtr Find(const std::string& featureType) const {
    const TypeDataPtr* found = FeatureTypeDatas.Find(featureType);
    return found ? *found : nullptr;
  }

  int32_t SerializedVersion = kSerializedVersion;
  OrderedMap<std::string, TypeDataPtr> FeatureTypeDatas;
  std::vector<std::string> DeactivatedFeatures;           // oldest first; the newest 50 are stored
  std::vector<std::string> DeactivatedFeaturesPermanent;  // never trimmed
  int32_t ServerTimestamp = 0;

 private:
  void MergeFeatureData(FeatureManagerPersistableState& cloud);
};

}  // namespace tobrin::liveops
