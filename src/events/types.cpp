#include "events/types.h"

#include "events/leaderboards/leaderboard_scores.h"
#include "events/tournament/tournament_cloud_manager.h"
#include "events/tournament/tournament_manager.h"

namespace tobrin::events {

void RegisterEventsTypes(TypeRegistry& types) {
  types.Add<LocalScore, CloudScore>();
  types.Add<TournamentCloudManager, TournamentEntry, TournamentState>();
  types.Add<TournamentPrizeConfig, TournamentRankConfig, TournamentConfig, TournamentManager,
            TournamentManagerSessionStartPopup>();
}

}  // namespace tobrin::events
