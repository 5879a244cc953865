/*
 * Ties the JSON keys of a feature map's configuration to its members; the key Enabled fills
 * FeatureEnabled, the others share their member's name.
 */
#include "events/featuremaps/feature_map_config.h"

#include "base/type_builder.h"

namespace tobrin::events {

void FeatureMapConfig::Describe(TypeBuilder<FeatureMapConfig>& type) {
  using T = FeatureMapConfig;
  type.Json("LevelRequired", &T::LevelRequired)
      .Json("Enabled", &T::FeatureEnabled)
      .Json("Rewards", &T::Rewards)
      .Json("FeatureNotificationSettings", &T::FeatureNotificationSettings);
}

}  // namespace tobrin::events
