#pragma once

#include "base/type.h"
#include "liveops/data/feature_data.h"

namespace tobrin::liveops {

// The meta data of a scheduled feature read as `type`, a FeatureMetaData, as its handler reads it; null without any.
// Meta data that does not fit the type is null too, with a warning that names the feature: the schedule is the
// service's, and its mistake ends no frame.
base::Instance ReadMetaData(const FeatureData& feature, const base::Type& type);

}  // namespace tobrin::liveops
