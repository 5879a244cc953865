/*
 * Declares the typed messages of the team endpoints: parameter structs to send, result structs
 * that come back, and aliases at the end that bind one path to one such pair. The static Describe
 * of a struct is where its fields are made known to a TypeBuilder, so a new field needs work there
 * as well as here. NullParameters or NullResult stands in where a call has nothing to send or to
 * return. The DTO structs are shared pieces, and they come before the structs that hold them
 * because std::optional needs a complete type. An optional field can tell unset from empty or
 * zero, which a plain field cannot.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/api/profiles.h"
#include "cloud/request/cloud_request.h"

// Teams, their members, invitations and leaderboards. The game has no teams.
namespace tobrin::cloud {

// A value-initialised TeamType is open, the first enumerator, so a TeamDTO whose type was never
// filled in looks like an open team. Reordering the enumerators would change that default.
enum class TeamType { open, closed };
// An enum cannot have member functions, so its Describe is a free function. It stays in the enum's
// namespace, where argument-dependent lookup finds it through TypeBuilder<TeamType>.
void Describe(TypeBuilder<TeamType>& type);

// Names the new owner but no team, so the message itself does not say which team is meant.
// RemoveTeamMemberParameters and UpdateTeamParameters are alike in this.
struct ChangeTeamOwnerParameters {
  static void Describe(TypeBuilder<ChangeTeamOwnerParameters>& type);
  std::optional<std::string> NewOwnerId;
};

// Shared by CreateTeamParameters and UpdateTeamParameters: a field added for one call becomes part
// of the other too.
struct CreateTeamParametersTeam {
  static void Describe(TypeBuilder<CreateTeamParametersTeam>& type);
  std::optional<std::string> Name;
  std::optional<std::string> Description;
  // Text here, though TeamDTO holds a TeamType, so the compiler does not catch a misspelt value.
  std::optional<std::string> Type;
  std::optional<std::string> Banner;
  std::optional<int> RequiredLevel;
};

struct CreateTeamParameters {
  static void Describe(TypeBuilder<CreateTeamParameters>& type);
  std::optional<CreateTeamParametersTeam> Team;
};

// Creating a team returns this id alone. Code that needs the whole TeamDTO has to follow up with a
// GetTeamRequest.
struct TeamIdDTO {
  static void Describe(TypeBuilder<TeamIdDTO>& type);
  std::string Id;
};

struct CreateTeamResult {
  static void Describe(TypeBuilder<CreateTeamResult>& type);
  std::optional<TeamIdDTO> Team;
};

struct GetTeamParameters {
  static void Describe(TypeBuilder<GetTeamParameters>& type);
  std::optional<std::string> TeamId;
  // An unset list and an empty one are different states; test the optional before looking at its
  // size.
  std::optional<std::vector<std::string>> Fields;
};

// A member can be used wherever a ProfileDTO reference is taken, but copying it into a ProfileDTO
// value drops Score and Helps.
struct TeamUserDTO : ProfileDTO {
  static void Describe(TypeBuilder<TeamUserDTO>& type);
  int Score = 0;
  int Helps = 0;
};

struct TeamDTO {
  static void Describe(TypeBuilder<TeamDTO>& type);
  TeamType Type{};
  std::string Id;
  std::string Name;
  std::string Description;
  std::string Banner;
  int RequiredLevel = 0;
  std::string Owner;
  std::vector<TeamUserDTO> Members;
  // Held apart from Members, and nothing in this type keeps the two equal, so Members.size() is no
  // substitute for it.
  int MembersCount = 0;
  std::string Country;
  int Score = 0;
  int Helps = 0;
};

struct GetTeamResult {
  static void Describe(TypeBuilder<GetTeamResult>& type);
  std::optional<TeamDTO> Team;
};

// Joins a member to a team from outside, since TeamDTO already contains TeamUserDTO values and the
// reverse nesting by value would be circular. Both halves are optional and need their own check.
struct TeamUserWithTeamDTO {
  static void Describe(TypeBuilder<TeamUserWithTeamDTO>& type);
  std::optional<TeamUserDTO> Profile;
  std::optional<TeamDTO> Team;
};

struct GetFriendsInTeamsResult {
  static void Describe(TypeBuilder<GetFriendsInTeamsResult>& type);
  std::optional<std::vector<TeamUserWithTeamDTO>> Friends;
};

struct TeamInboxGetNewCountParameters {
  static void Describe(TypeBuilder<TeamInboxGetNewCountParameters>& type);
  std::optional<std::string> LastReceivedInboxTimestamp;
};

// Both counters start at 0, so an answer that fills in neither reads the same as one with nothing
// new.
struct TeamInboxGetNewCountResult {
  static void Describe(TypeBuilder<TeamInboxGetNewCountResult>& type);
  int Invites = 0;
  int JoinRequests = 0;
};

// Serves both accept and reject, so the path in the request alias is what tells them apart. Accept
// answers with an AcceptTeamInviteResult, reject with nothing.
struct RespondToTeamInviteParameters {
  static void Describe(TypeBuilder<RespondToTeamInviteParameters>& type);
  std::optional<std::string> InviteId;
};

struct AcceptTeamInviteResult {
  static void Describe(TypeBuilder<AcceptTeamInviteResult>& type);
  // Free text with no enum behind it: a caller has to cope with an empty or unfamiliar value.
  std::string Outcome;
};

struct CreateTeamInviteParameters {
  static void Describe(TypeBuilder<CreateTeamInviteParameters>& type);
  std::optional<std::string> InvitedProfileId;
};

struct TeamInviteDTO {
  static void Describe(TypeBuilder<TeamInviteDTO>& type);
  std::string Id;
  std::string CreatedAt;
  std::optional<ProfileDTO> Inviter;
  std::optional<TeamDTO> Team;
};

struct GetTeamInvitesResult {
  static void Describe(TypeBuilder<GetTeamInvitesResult>& type);
  std::optional<std::vector<TeamInviteDTO>> Invites;
};

struct JoinTeamParameters {
  static void Describe(TypeBuilder<JoinTeamParameters>& type);
  std::optional<std::string> TeamId;
};

// Accept and reject share this struct and both return NullResult, so mixing up the two aliases
// would still compile.
struct RespondToTeamJoinRequestParameters {
  static void Describe(TypeBuilder<RespondToTeamJoinRequestParameters>& type);
  std::optional<std::string> RequestId;
};

struct JoinRequestDTO {
  static void Describe(TypeBuilder<JoinRequestDTO>& type);
  std::string Id;
  std::string CreatedAt;
  std::optional<ProfileDTO> Profile;
};

struct GetJoinTeamRequestsResult {
  static void Describe(TypeBuilder<GetJoinTeamRequestsResult>& type);
  std::optional<std::vector<JoinRequestDTO>> JoinRequests;
};

// Has the same field as JoinTeamParameters but is a type of its own, so the compiler keeps joining
// and asking to join apart.
struct JoinTeamRequestParameters {
  static void Describe(TypeBuilder<JoinTeamRequestParameters>& type);
  std::optional<std::string> TeamId;
};

// GetTeamUserLeaderboardParameters is another name for this type, not a copy. A field added here
// reaches both leaderboards, and no function can be overloaded on the two names.
struct GetTeamLeaderboardParameters {
  static void Describe(TypeBuilder<GetTeamLeaderboardParameters>& type);
  std::optional<std::string> Country;
  std::optional<int> MaxResults;
};
using GetTeamUserLeaderboardParameters = GetTeamLeaderboardParameters;

struct GetTeamLeaderboardResult {
  static void Describe(TypeBuilder<GetTeamLeaderboardResult>& type);
  std::optional<std::vector<TeamDTO>> Teams;
};

struct GetTeamUserLeaderboardResult {
  static void Describe(TypeBuilder<GetTeamUserLeaderboardResult>& type);
  std::optional<std::vector<TeamUserWithTeamDTO>> Profiles;
};

struct RemoveTeamMemberParameters {
  static void Describe(TypeBuilder<RemoveTeamMemberParameters>& type);
  std::optional<std::string> ProfileId;
};

struct TeamSearchFilterDTO {
  static void Describe(TypeBuilder<TeamSearchFilterDTO>& type);
  std::optional<std::string> Country;
  std::optional<std::string> Name;
  std::optional<int> MaxRequiredLevel;
  // Has three states. Testing the optional itself asks whether the filter is set, so a Full that
  // holds false still tests true; dereference it for the value. The same goes for Descending in
  // SearchTeamParameters.
  std::optional<bool> Full;
  std::optional<std::string> Type;
};

struct SearchTeamParameters {
  static void Describe(TypeBuilder<SearchTeamParameters>& type);
  std::optional<TeamSearchFilterDTO> Filters;
  std::optional<std::string> SortField;
  std::optional<bool> Descending;
  std::optional<int> MaxResults;
};

struct SearchTeamResult {
  static void Describe(TypeBuilder<SearchTeamResult>& type);
  std::optional<std::vector<TeamDTO>> Teams;
};

struct UpdateTeamParameters {
  static void Describe(TypeBuilder<UpdateTeamParameters>& type);
  std::optional<CreateTeamParametersTeam> Team;
};

using ChangeTeamOwnerRequest = DeviceRequest<"/team/v1/change-owner", ChangeTeamOwnerParameters, NullResult>;
using CreateTeamRequest = DeviceRequest<"/team/v1/create", CreateTeamParameters, CreateTeamResult>;
using GetTeamRequest = DeviceRequest<"/team/v1/get", GetTeamParameters, GetTeamResult>;
using GetFriendsInTeamsRequest = DeviceRequest<"/team/v1/get-friends", NullParameters, GetFriendsInTeamsResult>;
using GetInboxNewItemsCountRequest =
    DeviceRequest<"/team/v1/inbox/get-new-count", TeamInboxGetNewCountParameters, TeamInboxGetNewCountResult>;
using AcceptInviteToTeamRequest =
    DeviceRequest<"/team/v1/invite/accept", RespondToTeamInviteParameters, AcceptTeamInviteResult>;
using CreateInviteToTeamRequest = DeviceRequest<"/team/v1/invite/create", CreateTeamInviteParameters, NullResult>;
using GetInvitesToTeamRequest = DeviceRequest<"/team/v1/invite/get", NullParameters, GetTeamInvitesResult>;
using RejectInviteToTeamRequest = DeviceRequest<"/team/v1/invite/reject", RespondToTeamInviteParameters, NullResult>;
using JoinTeamRequest = DeviceRequest<"/team/v1/join", JoinTeamParameters, NullResult>;
using AcceptTeamJoinRequestRequest =
    DeviceRequest<"/team/v1/join/accept", RespondToTeamJoinRequestParameters, NullResult>;
using GetJoinTeamRequestsRequest = DeviceRequest<"/team/v1/join/get", NullParameters, GetJoinTeamRequestsResult>;
using RejectTeamJoinRequestRequest =
    DeviceRequest<"/team/v1/join/reject", RespondToTeamJoinRequestParameters, NullResult>;
using JoinTeamRequestRequest = DeviceRequest<"/team/v1/join/request", JoinTeamRequestParameters, NullResult>;
using GetTeamLeaderboardRequest =
    DeviceRequest<"/team/v1/leaderboard/get", GetTeamLeaderboardParameters, GetTeamLeaderboardResult>;
using LeaveTeamRequest = DeviceRequest<"/team/v1/leave", NullParameters, NullResult>;
using GetTeamUserLeaderboardRequest =
    DeviceRequest<"/team/v1/profile-leaderboard/get", GetTeamUserLeaderboardParameters, GetTeamUserLeaderboardResult>;
using RemoveTeamMemberRequest = DeviceRequest<"/team/v1/remove-member", RemoveTeamMemberParameters, NullResult>;
using SearchTeamRequest = DeviceRequest<"/team/v1/search", SearchTeamParameters, SearchTeamResult>;
using UpdateTeamRequest = DeviceRequest<"/team/v1/update", UpdateTeamParameters, NullResult>;

}  // namespace tobrin::cloud
