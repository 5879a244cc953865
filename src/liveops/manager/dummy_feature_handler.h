#pragma once

#include "base/object.h"
#include "liveops/data/feature_manager_interface.h"

namespace tobrin::liveops {

// The handler of "dummy" features, which every game registers first: each one is activated as soon as it is
// available, and ended when the schedule drops it.
class DummyFeatureHandler final
    : public Object,
      public IFeatureTypeHandlerOf<FeatureInstanceCustomData, FeatureMetaData, FeatureTypeCustomData> {
 public:
  static void Describe(TypeBuilder<DummyFeatureHandler>& type);
  explicit DummyFeatureHandler(IFeatureManager& featureManager);

  void FeatureRemovedFromDashboard(const InstancePtr& instance) override {
    featureManager.DeactivateFeature(*this, instance);
  }
  void FadeToBlack() override {}
  std::string FeatureType() const override { return "dummy"; }
  bool AllowMultipleFeatureInstances() const override { return true; }
  int MetaDataVersion() const override { return 0; }
  std::optional<Hashtable> UpgradeMetaData(const Hashtable& metaData, int, int) override { return metaData; }

  std::shared_ptr<FeatureInstanceCustomData> NewFeatureInstanceCustomData(const FeatureData&) override {
    return std::make_shared<FeatureInstanceCustomData>();
  }
  std::shared_ptr<FeatureTypeCustomData> NewFeatureTypeCustomData() override {
    return std::make_shared<FeatureTypeCustomData>();
  }
  void MergeFeatureInstanceStates(FeatureInstanceCustomData&, const FeatureInstanceCustomData*,
                                  const FeatureInstanceCustomData*) override {}
  void MergeFeatureTypeState(FeatureTypeCustomData&, const FeatureTypeCustomData*,
                             const FeatureTypeCustomData*) override {}

 private:
  void AttemptToActivateFeatures();

  IFeatureManager& featureManager;
};

}  // namespace tobrin::liveops
