#include "cloud/api/teams.h"

namespace tobrin::cloud {

void Describe(TypeBuilder<TeamType>& type) {
  using enum TeamType;
  type.Values({{"open", open}, {"closed", closed}});
}

void ChangeTeamOwnerParameters::Describe(TypeBuilder<ChangeTeamOwnerParameters>& type) {
  type.Json("newOwnerId", &ChangeTeamOwnerParameters::NewOwnerId);
}

void CreateTeamParametersTeam::Describe(TypeBuilder<CreateTeamParametersTeam>& type) {
  using T = CreateTeamParametersTeam;
  type.Json("name", &T::Name).Json("description", &T::Description).Json("type", &T::Type).Json("banner", &T::Banner);
  type.Json("requiredLevel", &T::RequiredLevel);
}

void CreateTeamParameters::Describe(TypeBuilder<CreateTeamParameters>& type) {
  type.Json("team", &CreateTeamParameters::Team);
}

void TeamIdDTO::Describe(TypeBuilder<TeamIdDTO>& type) { type.Json("_id", &TeamIdDTO::Id); }

void CreateTeamResult::Describe(TypeBuilder<CreateTeamResult>& type) { type.Json("team", &CreateTeamResult::Team); }

void GetTeamParameters::Describe(TypeBuilder<GetTeamParameters>& type) {
  type.Json("teamId", &GetTeamParameters::TeamId).Json("fields", &GetTeamParameters::Fields);
}

void TeamUserDTO::Describe(TypeBuilder<TeamUserDTO>& type) {
  type.Base<ProfileDTO>().Json("score", &TeamUserDTO::Score).Json("helps", &TeamUserDTO::Helps);
}

void TeamDTO::Describe(TypeBuilder<TeamDTO>& type) {
  using T = TeamDTO;
  type.Json("type", &T::Type).Json("_id", &T::Id).Json("name", &T::Name).Json("description", &T::Description);
  type.Json("banner", &T::Banner).Json("requiredLevel", &T::RequiredLevel).Json("owner", &T::Owner);
  type.Json("members", &T::Members).Json("membersCount", &T::MembersCount).Json("country", &T::Country);
  type.Json("score", &T::Score).Json("helps", &T::Helps);
}

void GetTeamResult::Describe(TypeBuilder<GetTeamResult>& type) { type.Json("team", &GetTeamResult::Team); }

void TeamUserWithTeamDTO::Describe(TypeBuilder<TeamUserWithTeamDTO>& type) {
  type.Json("profile", &TeamUserWithTeamDTO::Profile).Json("team", &TeamUserWithTeamDTO::Team);
}

void GetFriendsInTeamsResult::Describe(TypeBuilder<GetFriendsInTeamsResult>& type) {
  type.Json("friends", &GetFriendsInTeamsResult::Friends);
}

void TeamInboxGetNewCountParameters::Describe(TypeBuilder<TeamInboxGetNewCountParameters>& type) {
  type.Json("lastReceivedInboxTimestamp", &TeamInboxGetNewCountParameters::LastReceivedInboxTimestamp);
}

void TeamInboxGetNewCountResult::Describe(TypeBuilder<TeamInboxGetNewCountResult>& type) {
  using T = TeamInboxGetNewCountResult;
  type.Json("invites", &T::Invites).Json("joinRequests", &T::JoinRequests);
}

void RespondToTeamInviteParameters::Describe(TypeBuilder<RespondToTeamInviteParameters>& type) {
  type.Json("inviteId", &RespondToTeamInviteParameters::InviteId);
}

void AcceptTeamInviteResult::Describe(TypeBuilder<AcceptTeamInviteResult>& type) {
  type.Json("outcome", &AcceptTeamInviteResult::Outcome);
}

void CreateTeamInviteParameters::Describe(TypeBuilder<CreateTeamInviteParameters>& type) {
  type.Json("invitedProfileId", &CreateTeamInviteParameters::InvitedProfileId);
}

void TeamInviteDTO::Describe(TypeBuilder<TeamInviteDTO>& type) {
  using T = TeamInviteDTO;
  type.Json("_id", &T::Id).Json("createdAt", &T::CreatedAt).Json("inviter", &T::Inviter).Json("team", &T::Team);
}

void GetTeamInvitesResult::Describe(TypeBuilder<GetTeamInvitesResult>& type) {
  type.Json("invites", &GetTeamInvitesResult::Invites);
}

void JoinTeamParameters::Describe(TypeBuilder<JoinTeamParameters>& type) {
  type.Json("teamId", &JoinTeamParameters::TeamId);
}

void RespondToTeamJoinRequestParameters::Describe(TypeBuilder<RespondToTeamJoinRequestParameters>& type) {
  type.Json("requestId", &RespondToTeamJoinRequestParameters::RequestId);
}

void JoinRequestDTO::Describe(TypeBuilder<JoinRequestDTO>& type) {
  using T = JoinRequestDTO;
  type.Json("_id", &T::Id).Json("createdAt", &T::CreatedAt).Json("profile", &T::Profile);
}

void GetJoinTeamRequestsResult::Describe(TypeBuilder<GetJoinTeamRequestsResult>& type) {
  type.Json("joinRequests", &GetJoinTeamRequestsResult::JoinRequests);
}

void JoinTeamRequestParameters::Describe(TypeBuilder<JoinTeamRequestParameters>& type) {
  type.Json("teamId", &JoinTeamRequestParameters::TeamId);
}

void GetTeamLeaderboardParameters::Describe(TypeBuilder<GetTeamLeaderboardParameters>& type) {
  using T = GetTeamLeaderboardParameters;
  type.Json("country", &T::Country).Json("maxResults", &T::MaxResults);
}

void GetTeamLeaderboardResult::Describe(TypeBuilder<GetTeamLeaderboardResult>& type) {
  type.Json("teams", &GetTeamLeaderboardResult::Teams);
}

void GetTeamUserLeaderboardResult::Describe(TypeBuilder<GetTeamUserLeaderboardResult>& type) {
  type.Json("profiles", &GetTeamUserLeaderboardResult::Profiles);
}

void RemoveTeamMemberParameters::Describe(TypeBuilder<RemoveTeamMemberParameters>& type) {
  type.Json("profileId", &RemoveTeamMemberParameters::ProfileId);
}

void TeamSearchFilterDTO::Describe(TypeBuilder<TeamSearchFilterDTO>& type) {
  using T = TeamSearchFilterDTO;
  type.Json("country", &T::Country).Json("name", &T::Name).Json("maxRequiredLevel", &T::MaxRequiredLevel);
  type.Json("full", &T::Full).Json("type", &T::Type);
}

void SearchTeamParameters::Describe(TypeBuilder<SearchTeamParameters>& type) {
  using T = SearchTeamParameters;
  type.Json("filters", &T::Filters).Json("sortField", &T::SortField).Json("descending", &T::Descending);
  type.Json("maxResults", &T::MaxResults);
}

void SearchTeamResult::Describe(TypeBuilder<SearchTeamResult>& type) { type.Json("teams", &SearchTeamResult::Teams); }

void UpdateTeamParameters::Describe(TypeBuilder<UpdateTeamParameters>& type) {
  type.Json("team", &UpdateTeamParameters::Team);
}

}  // namespace tobrin::cloud
