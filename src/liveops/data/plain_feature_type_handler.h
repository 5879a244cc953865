#pragma once

#include "liveops/data/feature_manager_interface.h"

namespace tobrin::liveops {

// The part of a feature type's handler that a feature without state of its own shares: nothing to make or merge
// beside the record, meta data kept as it comes, any number of instances at once and nothing to do at a fade.
// A feature whose meta data has fields of its own names their type.
template <class MetaData = FeatureMetaData>
class PlainFeatureTypeHandlerOf
    : public IFeatureTypeHandlerOf<FeatureInstanceCustomData, MetaData, FeatureTypeCustomData> {
 public:
  void FadeToBlack() override {}
  bool AllowMultipleFeatureInstances() const override { return true; }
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
};

using PlainFeatureTypeHandler = PlainFeatureTypeHandlerOf<>;

}  // namespace tobrin::liveops
