/*
 * Adds the score, label colour, row, strip and list types of the leaderboards, along with the
 * tournament view, to the caller's type registry in one call that keeps no state of its own.
 */
#include "events/leaderboards/types.h"

#include "base/type_builder.h"
#include "events/leaderboards/leaderboard_item_base.h"
#include "events/leaderboards/leaderboard_scores.h"
#include "events/leaderboards/level_score_list.h"
#include "events/leaderboards/level_score_strip.h"
#include "events/leaderboards/tournament_leaderboard_view_base.h"

namespace tobrin::events {

void RegisterLeaderboardTypes(TypeRegistry& types) {
  types.Add<LocalScore, CloudScore, TextLabelColors, LeaderboardItemBase, TournamentLeaderboardViewBase>();
  types.Add<LevelScoreEntry, LevelScoreStrip, LevelScoreItem, LevelScoreList>();
}

}  // namespace tobrin::events
