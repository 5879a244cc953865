/*
 * Ties the level rush configuration and its presents to the JSON keys they are read by.
 */
#include "events/levelrush/level_rush_config.h"

#include "base/type_builder.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::events {

void LevelRushConfig::Reward::Describe(TypeBuilder<Reward>& type) {
  type.FullName("LevelRushConfig.Reward").Json("LevelIndex", &Reward::LevelIndex).Json("Items", &Reward::Items);
}

void LevelRushConfig::Describe(TypeBuilder<LevelRushConfig>& type) {
  using T = LevelRushConfig;
  // Some keys differ from their members: Enabled goes with FeatureEnabled, MaxPlayTimeDuration
  // with MaxPlayTimeDurationLocal and Rewards with LevelRushRewards. Renaming a member leaves the
  // JSON as it is; renaming a key does not.
  type.Mark(ConfigProvider{"LevelRushConfig"})
      .Json("Enabled", &T::FeatureEnabled)
      .Json("LevelRequired", &T::LevelRequired)
      .Json("MaxPlayTimeDuration", &T::MaxPlayTimeDurationLocal)
      .Json("UseTriggerLevels", &T::UseTriggerLevels)
      .Json("TriggerLevels", &T::TriggerLevels)
      .Json("Rewards", &T::LevelRushRewards)
      .Json("FeatureNotificationSettings", &T::FeatureNotificationSettings);
}

}  // namespace tobrin::events
