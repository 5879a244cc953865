#pragma once

#include "events/featuremaps/feature_map_config.h"

namespace tobrin::events {

// "OneLifeChallengeConfig": the rewards come with the last win in a row.
struct OneLifeChallengeConfig : FeatureMapConfig {
  static void Describe(TypeBuilder<OneLifeChallengeConfig>& type);
};

}  // namespace tobrin::events
