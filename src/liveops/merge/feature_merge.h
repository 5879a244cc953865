#pragma once

#include <memory>
#include <string>

#include "liveops/analytics/feature_analytics.h"
#include "liveops/data/persistable_state.h"

// Combining the feature state of two devices when a newer save game arrives from the cloud.
namespace tobrin::liveops {

class IFeatureMergeUtil {
 public:
  virtual ~IFeatureMergeUtil() = default;
  // The merged instance list of one feature type; either side may be null.
  virtual InstanceList MergeMultiple(IFeatureTypeHandler& handler, const TypeDataPtr& current,
                                     const TypeDataPtr& cloud) = 0;
  // One instance out of the device's and the cloud's, either of which may be null; null when neither survives.
  virtual InstancePtr MergeSingle(IFeatureTypeHandler& handler, const InstancePtr& current,
                                  const InstancePtr& cloud) = 0;
};

class FeatureMergeUtil final : public IFeatureMergeUtil {
 public:
  explicit FeatureMergeUtil(IFeatureManagerAnalytics& featureManagerAnalytics) : analytics(featureManagerAnalytics) {}

  InstanceList MergeMultiple(IFeatureTypeHandler& handler, const TypeDataPtr& current,
                             const TypeDataPtr& cloud) override;
  InstancePtr MergeSingle(IFeatureTypeHandler& handler, const InstancePtr& current, const InstancePtr& cloud) override;

 private:
  InstanceList MergeMultipleInstances(IFeatureTypeHandler& handler, const InstanceList& current,
                                      const InstanceList& cloud);
  InstanceList MergeSingleInstance(IFeatureTypeHandler& handler, const InstanceList& current,
                                   const InstanceList& cloud);
  InstancePtr MergeSingleUnguarded(IFeatureTypeHandler& handler, const InstancePtr& current, const InstancePtr& cloud);
  InstancePtr Combine(IFeatureTypeHandler& handler, const InstancePtr& current, const InstancePtr& cloud,
                      const InstancePtr& longer);
  void CleanFeatureList(const IFeatureTypeHandler& handler, InstanceList& list);
  InstancePtr CleanFeature(const IFeatureTypeHandler& handler, const InstancePtr& instance);
  void EndOld(IEndPreviousFeature* end, const InstancePtr& instance);
  FeaturePtr GetFeature(const IFeatureTypeHandler& handler, const std::string& id) const;

  IFeatureManagerAnalytics& analytics;
};

}  // namespace tobrin::liveops
