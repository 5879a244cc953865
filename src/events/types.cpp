/*
 * Fills the caller's type registry with the types of the event features, partly by adding classes
 * directly and partly by handing the registry on to the register functions of single features. It
 * runs straight through without a condition or a result and keeps no state of its own, so its
 * whole effect is in the registry it was given.
 */
#include "events/types.h"

#include "events/competitions/competition_views.h"
#include "events/featuremaps/feature_level_databases.h"
#include "events/featuremaps/feature_level_map.h"
#include "events/featuremaps/feature_map_config.h"
#include "events/featuremaps/feature_map_game_flow.h"
#include "events/featuremaps/feature_reward_view.h"
#include "events/leaderboards/types.h"
#include "events/leveldash/types.h"
#include "events/levelrush/types.h"
#include "events/onelifechallenge/one_life_challenge_config.h"
#include "events/onelifechallenge/types.h"
#include "events/startournament/types.h"
#include "events/tournament/tournament_level_game_flow.h"
#include "events/tournament/types.h"
#include "events/treasurehunt/treasure_hunt_config.h"
#include "events/treasurehunt/treasure_hunt_views.h"
#include "events/treasurehunt/types.h"

namespace tobrin::events {

void RegisterEventsTypes(TypeRegistry& types) {
  RegisterLeaderboardTypes(types);
  RegisterTournamentTypes(types);
  // The nested TreasureHuntLevelGroupMetaData is an entry of its own beside the group that
  // contains it; the group's entry does not stand in for it here.
  types.Add<TieredLevelDatabase, TreasureHuntLevelDatabase, TreasureHuntLevelGroup,
            TreasureHuntLevelGroup::TreasureHuntLevelGroupMetaData, OneLifeChallengeLevelDatabase>();
  types.Add<FeatureMapConfig, TreasureHuntConfig, OneLifeChallengeConfig>();
  types.Add<FeatureLevelMapView, FeatureMapDot, FeatureMapButtonView, FeatureMapGameFlow>();
  RegisterTreasureHuntTypes(types);
  types.Add<FeatureRewardView, TreasureHuntRewardView>();
  RegisterLevelRushTypes(types);
  RegisterOneLifeChallengeTypes(types);
  types.Add<TournamentLevelGameFlow>();
  types.Add<competitions::CompetitionRewardView>();
  RegisterStarTournamentTypes(types);
  RegisterLevelDashTypes(types);
}

}  // namespace tobrin::events
