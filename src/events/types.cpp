#include "events/types.h"

#include "events/competitions/competition_views.h"
#include "events/featuremaps/feature_level_databases.h"
#include "events/featuremaps/feature_level_map.h"
#include "events/featuremaps/feature_map_config.h"
#include "events/featuremaps/feature_map_game_flow.h"
#include "events/featuremaps/feature_reward_view.h"
#include "events/leaderboards/leaderboard_item_base.h"
#include "events/leaderboards/leaderboard_scores.h"
#include "events/leaderboards/level_score_list.h"
#include "events/leaderboards/level_score_strip.h"
#include "events/leaderboards/tournament_leaderboard_view_base.h"
#include "events/leveldash/level_dash_map.h"
#include "events/leveldash/level_dash_views.h"
#include "events/levelrush/level_rush_config.h"
#include "events/levelrush/level_rush_manager.h"
#include "events/levelrush/level_rush_views.h"
#include "events/onelifechallenge/one_life_challenge_config.h"
#include "events/onelifechallenge/one_life_challenge_game_flow.h"
#include "events/onelifechallenge/one_life_challenge_manager.h"
#include "events/onelifechallenge/one_life_challenge_map.h"
#include "events/onelifechallenge/one_life_challenge_views.h"
#include "events/startournament/star_tournament_manager.h"
#include "events/startournament/star_tournament_popups.h"
#include "events/startournament/star_tournament_views.h"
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
#include "events/treasurehunt/treasure_hunt_config.h"
#include "events/treasurehunt/treasure_hunt_game_flow.h"
#include "events/treasurehunt/treasure_hunt_manager.h"
#include "events/treasurehunt/treasure_hunt_map.h"
#include "events/treasurehunt/treasure_hunt_views.h"

namespace tobrin::events {

void RegisterEventsTypes(TypeRegistry& types) {
  types.Add<LocalScore, CloudScore, TextLabelColors, LeaderboardItemBase, TournamentLeaderboardViewBase>();
  types.Add<LevelScoreEntry, LevelScoreStrip, LevelScoreItem, LevelScoreList, TournamentLevelScoreItem,
            TournamentLevelScoreList>();
  types.Add<TournamentCloudManager, TournamentEntry, TournamentState>();
  types.Add<TournamentPrizeConfig, TournamentRankConfig, TournamentConfig, TournamentManager,
            TournamentManagerSessionStartPopup, TournamentLeaderboardItem, TournamentLeaderboardView,
            TournamentTestView>();
  types.Add<TournamentRankSelectButton, TournamentRankGrid, TournamentReward, TournamentRewardItem, TournamentInfoView,
            TournamentSubmitScoreView, TournamentEndedView, TournamentCompletedView, TournamentLockedView,
            TournamentSelectView, TournamentDot, TournamentMapAvatarToBeat, TournamentLifeButton, TournamentPlayer,
            TournamentView, TournamentViewButtons, TournamentTutorialMessage>();
  types.Add<TicketPanel, TicketShopItem, TicketShopView, TicketEarnedView>();
  types.Add<TieredLevelDatabase, TreasureHuntLevelDatabase, TreasureHuntLevelGroup,
            TreasureHuntLevelGroup::TreasureHuntLevelGroupMetaData, OneLifeChallengeLevelDatabase>();
  types.Add<FeatureMapConfig, TreasureHuntConfig, OneLifeChallengeConfig>();
  types.Add<FeatureLevelMapView, FeatureMapDot, FeatureMapButtonView, FeatureMapGameFlow>();
  types.Add<TreasureHuntInstanceCustomData, TreasureHuntTypeCustomData, TreasureHuntMetaData, TreasureHuntManager,
            TreasureHuntStartPopup, TreasureHuntSessionStartPopup, TreasureHuntEndPopup>();
  types.Add<TreasureHuntGameFlow, TreasureHuntMapView, TreasureHuntMapDot, TreasureHuntLevelDot, TreasureHuntChest,
            TreasureHuntMapButtonView, TreasureHuntMapButton, TreasureHuntRewardInfoView>();
  types.Add<FeatureRewardView, TreasureHuntRewardView>();
  types.Add<LevelRushConfig::Reward, LevelRushConfig, LevelRushInstanceCustomData, LevelRushManager,
            LevelRushStartedPopup, LevelRushLocalStartedPopup, LevelRushStartupPopup, LevelRushRewardPopup,
            LevelRushEndedPopup>();
  types.Add<LevelRushPresent, LevelRushRewardItem, LevelRushStartView, LevelRushEndedView, LevelRushPresentInfoView,
            LevelRushRewardView>();
  types.Add<OneLifeChallengeInstanceCustomData, OneLifeChallengeManager, OneLifeChallengeStartPopup,
            OneLifeChallengeSessionStartPopup, OneLifeChallengeEndPopup>();
  types.Add<OneLifeChallengeLevelGameFlow, OneLifeChallengeMapView, OneLifeChallengeLevelDot,
            OneLifeChallengeMapButtonView, OneLifeChallengeMapButton, OneLifeChallengeLevelResultDot,
            OneLifeChallengeLevelResultView, OneLifeChallengeStartInfoView, OneLifeChallengeRewardView>();
  types.Add<TournamentLevelGameFlow>();
  types.Add<competitions::CompetitionRewardView>();
  types.Add<startournament::Entry, startournament::LocalPersistableState, startournament::StarTournamentConfig,
            startournament::StarTournamentConfig::Reward, startournament::StarTournamentInstanceCustomData,
            startournament::OldStartTournamentInfo, startournament::StarTournamentTypeCustomData,
            startournament::StarTournamentManager, startournament::StarTournamentStartedPopup,
            startournament::StarTournamentStartSessionPopup, startournament::StarTournamentStarsRewardPopup,
            startournament::StarTournamentOldEndedPopup, startournament::StarTournamentEndedPopup,
            startournament::StarTournamentMapButton, startournament::StarTournamentStartView,
            startournament::StarTournamentLeaderboardItem, startournament::StarTournamentLeaderboardView,
            startournament::StarTournamentRewardView, startournament::StarTournamentEndedView>();
  types.Add<leveldash::Entry, leveldash::LevelDashConfig, leveldash::LevelDashConfig::Reward,
            leveldash::LevelDashInstanceCustomData, leveldash::LevelDashTypeCustomData,
            leveldash::LocalPersistableState, leveldash::BaseLevelDashEvent, leveldash::LevelDashStarted,
            leveldash::LevelDashEnded, leveldash::LevelDashManager, leveldash::LevelDashViewController,
            leveldash::LevelDashStartView, leveldash::LevelDashLeaderboardItem, leveldash::LevelDashLeaderboardView,
            leveldash::LevelDashRewardView, leveldash::LevelDashEndedView, leveldash::LevelDashStartPopup,
            leveldash::LevelDashEndPopup, leveldash::LevelDashStartSessionPopup, leveldash::LevelDashPreviousEndPopup,
            leveldash::LevelDashMapButton>();
}

}  // namespace tobrin::events
