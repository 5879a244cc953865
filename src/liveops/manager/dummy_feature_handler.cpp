/*
 * Activates the available dummy features whenever the manager announces a new feature list.
 */
#include "liveops/manager/dummy_feature_handler.h"

namespace tobrin::liveops {

void DummyFeatureHandler::Describe(TypeBuilder<DummyFeatureHandler>& type) {
  type.Base<IFeatureTypeHandler>()
      .Mark(DisplayNameAttribute{"Dummy"})
      .Mark(VersionDescriptionAttribute{"This is a dummy description"});
}

DummyFeatureHandler::DummyFeatureHandler(IFeatureManager& featureManager) : featureManager(featureManager) {
  featureManager.OnFeatureListUpdated.Add(this, &DummyFeatureHandler::AttemptToActivateFeatures);
}

void DummyFeatureHandler::AttemptToActivateFeatures() {
  // Activation takes a shared pointer, so a shared pointer must already own this handler when the
  // event arrives.
  const HandlerPtr self = SharedFrom(*this);
  for (const FeaturePtr& record : featureManager.GetAvailableFeatures(*this)) {
    // GetAvailableFeatures also returns records that are already running; this check leaves them
    // out.
    if (featureManager.CanActivateFeature(*this, record)) featureManager.ActivateFeature(self, record);
  }
}

}  // namespace tobrin::liveops
