/*
 * Enters the star tournament's data types, manager, popups, map button, views and standings row in
 * the type registry with a single call.
 */
#include "events/startournament/types.h"

#include "base/type_builder.h"
#include "events/startournament/star_tournament_manager.h"
#include "events/startournament/star_tournament_popups.h"
#include "events/startournament/star_tournament_views.h"

namespace tobrin::events {

// A new popup, view or data type of the tournament is in the registry only once it is listed here.
// StarTournamentPopup is left out as an abstract base without a Describe of its own, and the
// provider is an ordinary C++ object without one.
void RegisterStarTournamentTypes(TypeRegistry& types) {
  types.Add<startournament::Entry, startournament::LocalPersistableState, startournament::StarTournamentConfig,
            startournament::StarTournamentConfig::Reward, startournament::StarTournamentInstanceCustomData,
            startournament::OldStartTournamentInfo, startournament::StarTournamentTypeCustomData,
            startournament::StarTournamentManager, startournament::StarTournamentStartedPopup,
            startournament::StarTournamentStartSessionPopup, startournament::StarTournamentStarsRewardPopup,
            startournament::StarTournamentOldEndedPopup, startournament::StarTournamentEndedPopup,
            startournament::StarTournamentMapButton, startournament::StarTournamentStartView,
            startournament::StarTournamentLeaderboardItem, startournament::StarTournamentLeaderboardView,
            startournament::StarTournamentRewardView, startournament::StarTournamentEndedView>();
}

}  // namespace tobrin::events
