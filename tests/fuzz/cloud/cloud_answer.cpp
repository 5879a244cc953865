// Reads any text as the web service's answer to each kind of request that the game sends. Nothing may be thrown,
// and a success must have its result.

#include <cstdlib>

#include "base/diagnostics.h"
#include "cloud/api/devices.h"
#include "cloud/api/engagement_rewards.h"
#include "cloud/api/generic_tournaments.h"
#include "cloud/api/profiles.h"
#include "cloud/api/remote_content.h"
#include "cloud/api/social_challenge.h"
#include "cloud/api/team_help.h"
#include "cloud/api/teams.h"
#include "cloud/api/tournaments.h"
#include "cloud/api/user_settings.h"
#include "cloud/api/user_support.h"
#include "cloud/api/users.h"

namespace tobrin::cloud {
namespace {

template <class Result>
void ReadAs(const std::string& text) {
  const CloudResponse<Result> response(UntypedCloudResponse::Parse(text, TypeOf<Result>()));
  if (response.WasSuccessful() && !response.GetResult()) std::abort();
  GetErrorMessage(response.GetReturnCode(), response.GetErrorInfo());
}

// Every result of the requests in cloud/api/, each read in turn: the game's answers to its devices, users, saved
// games, schedule, configuration, bundles, tournaments, competitions, leaderboards, profiles, gift links, support,
// teams and challenges.
template <class... Results>
void ReadAsEach(const std::string& text) {
  (ReadAs<Results>(text), ...);
}

void Exercise(const std::string& text) {
  ReadAsEach<
      AbTestsGetResult, AbTestsInfoResult, AcceptTeamInviteResult, AssetBundlesGetResult, ClaimBoostersInTeamResult,
      ClaimLevelHelpResult, ClaimTierBoostersInTeamResult, ConfigurationGetResult, CreateLevelHelpRequestResult,
      CreateOrUpdateDeviceResult, CreateOrUpdateUserResult, CreateTeamResult, EngagementRewardClaimResult,
      EngagementRewardGetResult, FeaturesGetResult, GenericTournamentPresentResult,
      GenericTournamentProfilePresentResult, GenericTournamentProfileStatusResult, GenericTournamentStatusResult,
      GetFriendsDataResult, GetFriendsInTeamsResult, GetJoinTeamRequestsResult, GetLevelHelpRequestByProfileResult,
      GetTeamChatResult, GetTeamInvitesResult, GetTeamLeaderboardResult, GetTeamResult, GetTeamUserLeaderboardResult,
      InboxGetResult, LeaderboardSubmitResult, LeaderboardsGetResult, LevelDashResult, LevelRatingGetResult, NullResult,
      ProfileResult, RequestBoostersInTeamResult, RequestLivesInTeamResult, ScheduledFeaturesGetResult,
      SearchTeamResult, SocialChallengeGetResult, SocialChallengeReseatResult, SocialChallengeStatusResult,
      SocialChallengeSubmitResult, StarTournamentPresentResult, StarTournamentStatusResult, TeamInboxGetNewCountResult,
      TournamentPresentResult, TournamentResult, UpdateLevelHelpRequestResult, UserSettingsResult,
      UserSupportConversationCheckUnreadResult, UserSupportConversationsClaimAllAttachmentsResult,
      UserSupportConversationsClaimAttachmentsResult, UserSupportConversationsGeneratePartialUploadRequestResult,
      UserSupportConversationsSubmitResult, UserSupportMessagesResult>(text);
}

}  // namespace
}  // namespace tobrin::cloud

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tobrin::SetPrintedSeverity(std::nullopt);
  tobrin::cloud::Exercise({reinterpret_cast<const char*>(data), size});
  return 0;
}
