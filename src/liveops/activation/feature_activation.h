/*
 * Lets a module decide when its one feature instance starts and ends, while the feature manager
 * does the actual work. The base class answers the Should questions by combining the manager's
 * checks with conditions supplied by the module. The Activate calls do not repeat those checks, so
 * a caller asks first. A start is announced from here, whereas an end comes back through the
 * manager's own event, is filtered by type and then passed on.
 */
#pragma once

#include <memory>

#include "base/object.h"
#include "liveops/data/feature_manager_interface.h"

// For modules that decide themselves when their single-instance feature starts and ends.
namespace tobrin::liveops {

class IFeatureActivation {
 public:
  virtual ~IFeatureActivation() = default;
  virtual void ActivateFeature() = 0;
  virtual void ActivateLocalFeature() = 0;
  virtual void DeactivateFeature() = 0;
  virtual bool ShouldActivateFeature() = 0;
  virtual bool ShouldActivateLocalFeature(int unlockedLevelIndex) = 0;
  virtual bool ShouldDeactivateFeature() = 0;
  virtual bool HasActiveFeature() = 0;
  // -1 without an active instance.
  virtual int GetSecondsLeft() = 0;
  virtual bool FeatureEnabled() = 0;

  // Also when the manager activated nothing, with null.
  Event<const InstancePtr&> FeatureActivated;
  // For every deactivation of the type, whoever caused it.
  Event<const InstancePtr&> FeatureDeactivated;
};

// T is the feature's meta-data class. A concrete activation supplies the module's conditions.
template <std::derived_from<FeatureMetaData> T>
class FeatureActivationBase : public Object, public IFeatureActivation {
 public:
  // The manager is kept by reference and must outlive this object. The handler is dereferenced
  // without a null check, so it must be set.
  FeatureActivationBase(IFeatureManager& featureManager, HandlerPtr featureHandler)
      : featureManager(featureManager), featureHandler(std::move(featureHandler)) {
    featureManager.OnFeatureDeactivated.Add(this, &FeatureActivationBase::HandleFeatureDeactivated);
  }

  void ActivateFeature() override {
    // The one available record: the first listed one may have ended already.
    const InstancePtr instance =
        featureManager.ActivateFeature(featureHandler, featureManager.GetAvailableFeature(*featureHandler));
    // Setup comes before the event so that listeners find the instance prepared. An override must
    // cope with a null instance.
    SetupFeatureInstance(instance);
    FeatureActivated.Raise(instance);
  }

  void ActivateLocalFeature() override {
    const InstancePtr instance = featureManager.ActivateLocalFeature(featureHandler, LocalFeatureDuration());
    SetupFeatureInstance(instance);
    FeatureActivated.Raise(instance);
  }

  // Raises nothing itself: FeatureDeactivated follows when the manager reports the end to
  // HandleFeatureDeactivated.
  void DeactivateFeature() override { featureManager.DeactivateFeature(*featureHandler); }

  bool ShouldActivateFeature() override {
    if (!FeatureEnabled() || !featureManager.CanActivateFeature(*featureHandler)) return false;
    const FeaturePtr record = featureManager.GetAvailableFeature(*featureHandler);
    // Without an available record the answer is false, and the module's condition is not asked.
    return record && ShouldActivateFeatureInternal(featureManager.GetFeatureInstanceMetaData<T>(*record));
  }

  bool ShouldActivateLocalFeature(int unlockedLevelIndex) override {
    // The module's own condition comes last, once the general checks have passed.
    return FeatureEnabled() && featureManager.CanActivateLocalFeature(*featureHandler) && !HasActiveFeature() &&
           ShouldActivateLocalFeatureInternal(unlockedLevelIndex);
  }

  bool ShouldDeactivateFeature() override { return featureManager.ShouldDeactivateFeature(*featureHandler); }
  bool HasActiveFeature() override { return featureManager.HasActiveFeature(*featureHandler); }
  int GetSecondsLeft() override { return featureManager.GetStabilizedTimeLeftToFeatureDurationEnd(*featureHandler); }

 protected:
  virtual int LocalFeatureDuration() const = 0;
  virtual bool ShouldActivateFeatureInternal(const std::shared_ptr<T>& metaData) = 0;
  virtual bool ShouldActivateLocalFeatureInternal(int unlockedLevelIndex) = 0;
  virtual void SetupFeatureInstance(const InstancePtr& activatedFeatureInstance) = 0;

  IFeatureManager& featureManager;
  HandlerPtr featureHandler;

 private:
  void HandleFeatureDeactivated(const InstancePtr& data) {
    // The manager's event covers other features too, so the type is compared, not the instance id.
    if (data && data->FeatureData()->Type == featureHandler->FeatureType()) FeatureDeactivated.Raise(data);
  }
};

}  // namespace tobrin::liveops
