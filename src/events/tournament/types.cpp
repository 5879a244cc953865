/*
 * Puts the tournament's data, managers, views, popups and ticket shop into the type registry, one
 * group of related types per Add call. Add takes the types as template arguments, so the headers
 * that declare them are included here.
 */
#include "events/tournament/types.h"

#include "base/type_builder.h"
#include "events/tournament/ticket_shop.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_info_view.h"
#include "events/tournament/tournament_leaderboard_view.h"
#include "events/tournament/tournament_level_game_flow.h"
#include "events/tournament/tournament_level_score_list.h"
#include "events/tournament/tournament_manager.h"
#include "events/tournament/tournament_map_elements.h"
#include "events/tournament/tournament_notices.h"
#include "events/tournament/tournament_rank_grid.h"
#include "events/tournament/tournament_select_view.h"
#include "events/tournament/tournament_test_view.h"
#include "events/tournament/tournament_view.h"

namespace tobrin::events {

// Nothing here finds types by itself: a new tournament type gets into the registry through this
// call only once it stands in one of the lists and its header is included above.
void RegisterTournamentTypes(TypeRegistry& types) {
  types.Add<TournamentLevelScoreItem, TournamentLevelScoreList>();
  types.Add<TournamentCloudManager, TournamentEntry, TournamentState>();
  types.Add<TournamentPrizeConfig, TournamentRankConfig, TournamentConfig, TournamentManager,
            TournamentManagerSessionStartPopup, TournamentLeaderboardItem, TournamentLeaderboardView,
            TournamentTestView>();
  // The screen that replaces the map stands at the end of this list, next to its buttons and its
  // tutorial message.
  types.Add<TournamentRankSelectButton, TournamentRankGrid, TournamentReward, TournamentRewardItem, TournamentInfoView,
            TournamentSubmitScoreView, TournamentEndedView, TournamentCompletedView, TournamentLockedView,
            TournamentSelectView, TournamentDot, TournamentMapAvatarToBeat, TournamentLifeButton, TournamentPlayer,
            TournamentView, TournamentViewButtons, TournamentTutorialMessage>();
  types.Add<TicketPanel, TicketShopItem, TicketShopView, TicketEarnedView>();
}

}  // namespace tobrin::events
