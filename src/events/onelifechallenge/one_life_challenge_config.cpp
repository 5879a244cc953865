/*
 * Describes the challenge's config as "OneLifeChallengeConfig", with FeatureMapConfig as its base
 * and no fields of its own.
 */
#include "events/onelifechallenge/one_life_challenge_config.h"

#include "base/type_builder.h"
#include "platform/configuration/configuration_manager.h"

namespace tobrin::events {

void OneLifeChallengeConfig::Describe(TypeBuilder<OneLifeChallengeConfig>& type) {
  type.Mark(ConfigProvider{"OneLifeChallengeConfig"}).Base<FeatureMapConfig>();
}

}  // namespace tobrin::events
