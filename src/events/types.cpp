#include "events/types.h"

#include "events/featuremaps/feature_level_databases.h"
#include "events/featuremaps/feature_map_config.h"
#include "events/onelifechallenge/one_life_challenge_config.h"
#include "events/treasurehunt/treasure_hunt_config.h"

namespace tobrin::events {

void RegisterEventsTypes(TypeRegistry& types) {
  types.Add<TieredLevelDatabase, TreasureHuntLevelDatabase, TreasureHuntLevelGroup,
            TreasureHuntLevelGroup::TreasureHuntLevelGroupMetaData, OneLifeChallengeLevelDatabase>();
  types.Add<FeatureMapConfig, TreasureHuntConfig, OneLifeChallengeConfig>();
}

}  // namespace tobrin::events
