/*
 * Describes the hunt's config type, tying it to its configuration name and to the shared feature
 * map config.
 */
#include "events/treasurehunt/treasure_hunt_config.h"

#include "base/type_builder.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::events {

void TreasureHuntConfig::Describe(TypeBuilder<TreasureHuntConfig>& type) {
  type.Mark(ConfigProvider{"TreasureHuntConfig"}).Base<FeatureMapConfig>();
}

}  // namespace tobrin::events
