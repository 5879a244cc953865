#pragma once

#include "events/featuremaps/feature_map_config.h"

namespace tobrin::events {

// "TreasureHuntConfig": the rewards are all in the chest.
struct TreasureHuntConfig : FeatureMapConfig {
  static void Describe(TypeBuilder<TreasureHuntConfig>& type);
};

}  // namespace tobrin::events
