/*
 * Enters the challenge's custom instance data, manager, popups, level flow, map parts and views
 * into the type registry that the caller hands in. The two calls differ only in their groups:
 * first the data, manager and popups, then what is played and shown.
 */
#include "events/onelifechallenge/types.h"

#include "base/type_builder.h"
#include "events/onelifechallenge/one_life_challenge_config.h"
#include "events/onelifechallenge/one_life_challenge_game_flow.h"
#include "events/onelifechallenge/one_life_challenge_manager.h"
#include "events/onelifechallenge/one_life_challenge_map.h"
#include "events/onelifechallenge/one_life_challenge_views.h"

namespace tobrin::events {

void RegisterOneLifeChallengeTypes(TypeRegistry& types) {
  types.Add<OneLifeChallengeInstanceCustomData, OneLifeChallengeManager, OneLifeChallengeStartPopup,
            OneLifeChallengeSessionStartPopup, OneLifeChallengeEndPopup>();
  types.Add<OneLifeChallengeLevelGameFlow, OneLifeChallengeMapView, OneLifeChallengeLevelDot,
            OneLifeChallengeMapButtonView, OneLifeChallengeMapButton, OneLifeChallengeLevelResultDot,
            OneLifeChallengeLevelResultView, OneLifeChallengeStartInfoView, OneLifeChallengeRewardView>();
}

}  // namespace tobrin::events
