#pragma once

#include "base/object.h"
#include "liveops/data/plain_feature_type_handler.h"

namespace tobrin::liveops {

// The handler of "dummy" features, which every game registers first: each one is activated as soon as it is
// available, and ended when the schedule drops it.
class DummyFeatureHandler final : public Object, public PlainFeatureTypeHandler {
 public:
  static void Describe(TypeBuilder<DummyFeatureHandler>& type);
  explicit DummyFeatureHandler(IFeatureManager& featureManager);

  void FeatureRemovedFromDashboard(const InstancePtr& instance) override {
    featureManager.DeactivateFeature(*this, instance);
  }
  std::string FeatureType() const override { return "dummy"; }
  int MetaDataVersion() const override { return 0; }

 private:
  void AttemptToActivateFeatures();

  IFeatureManager& featureManager;
};

}  // namespace tobrin::liveops
