/*
 * Gathers the level types into one registry: first those listed here, such as the game flows, the
 * session and the gate views, then those of the subfolders, each through its own function.
 */
#include "level/types.h"

#include "level/analytics/game_analytics.h"
#include "level/boosters/types.h"
#include "level/flow/game_flow.h"
#include "level/game/types.h"
#include "level/gates/gate_level_game_flow.h"
#include "level/gates/gate_views.h"
#include "level/hud/types.h"
#include "level/pause/types.h"
#include "level/screens/types.h"
#include "level/session/aftermath.h"
#include "level/session/level_flow_parameters.h"
#include "level/session/level_session.h"
#include "level/story/types.h"
#include "level/theater/types.h"
#include "level/title/types.h"

namespace tobrin::level {

void RegisterLevelTypes(TypeRegistry& types) {
  // Nested types such as GameResult::ResultType get an entry of their own beside the type that
  // encloses them.
  types.Add<LevelType, LevelFlowParameters, NormalGameFlowData, GameResult::ResultType, GameResult>();
  types.Add<Analytics, GateLevelGameFlow, GateResultView, UnlockMoreLevelsView, PlayQuestsInfoView,
            AskFriendsForKeysInfoView, ReengagementRewardsGateView>();
  types.Add<GameFlow, NormalLevelGameFlow, LevelSession, GameStatistics, GameStatistics::PersistableState, Aftermath>();
  // The same registry is handed on to each call, so a new theater type belongs in the theater's
  // own list.
  RegisterTheaterTypes(types);
  RegisterStoryTypes(types);
  RegisterTitleTypes(types);
  RegisterBoosterTypes(types);
  RegisterHudTypes(types);
  RegisterGameTypes(types);
  RegisterScreenTypes(types);
  RegisterPauseTypes(types);
}

}  // namespace tobrin::level
