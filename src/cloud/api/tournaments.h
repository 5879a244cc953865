/*
 * Declares the messages of four kinds of competition and, at the end, the requests that tie a path
 * to its parameters and result. The leaderboard calls are UserRequests, and the other three groups
 * are DeviceRequests. Level dash and the star tournament are addressed by a FeatureId, the ticket
 * tournament by a PeriodId and TournamentId pair that its results also carry. Standings arrive as
 * entries with ids and numbers, next to a separate list of users. The star tournament joins and
 * submits on v2 paths but asks for status and presents on v1 paths.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cloud/api/users.h"
#include "cloud/request/cloud_request.h"

// Competitions: friends' leaderboards, the ticket tournament, the star tournament and level dash.
namespace tobrin::cloud {

// Unknown is 0, so a value-initialised TournamentType is Unknown and not a real tier. Keep it
// first.
enum class TournamentType { Unknown, Bronze, Silver, Gold };
void Describe(TypeBuilder<TournamentType>& type);

// Counting on from -2, NoValidEntry is -1, TournamentActive 0, Presented 1 and PreviouslyPresented
// 2. A value-initialised Presentation is therefore TournamentActive, not Unknown.
enum class Presentation { Unknown = -2, NoValidEntry, TournamentActive, Presented, PreviouslyPresented };
void Describe(TypeBuilder<Presentation>& type);

// Numbered like Presentation from Unknown on, with Default added at -100. Despite its name,
// Default is not what value-initialisation gives: that is 0, TournamentActive.
enum class LevelDashRewardStatus {
  Default = -100,
  Unknown = -2,
  NoValidEntry,
  TournamentActive,
  Presented,
  PreviouslyPresented
};
void Describe(TypeBuilder<LevelDashRewardStatus>& type);

struct LeaderboardsGetParameters {
  static void Describe(TypeBuilder<LeaderboardsGetParameters>& type);
  int Leaderboard = 0;
};

struct LeaderboardScoreDTO {
  static void Describe(TypeBuilder<LeaderboardScoreDTO>& type);
  int Score = 0;
  std::string UserId;
  int Leaderboard = 0;
};

struct LeaderboardsGetResult {
  static void Describe(TypeBuilder<LeaderboardsGetResult>& type);
  // The keys are text although Leaderboard is an int elsewhere, so the scores of leaderboard 12
  // are found under "12".
  std::optional<OrderedMap<std::string, std::vector<LeaderboardScoreDTO>>> Scores;  // by leaderboard number
};

// Carries no user id, unlike LeaderboardScoreDTO, which comes back in the answer.
// TournamentSubmitParameters uses it too.
struct LeaderboardSubmitDTO {
  static void Describe(TypeBuilder<LeaderboardSubmitDTO>& type);
  int Score = 0;
  int Leaderboard = 0;
};

struct LeaderboardSubmitParameters {
  static void Describe(TypeBuilder<LeaderboardSubmitParameters>& type);
  std::optional<LeaderboardSubmitDTO> Score;
};

struct LeaderboardSubmitResult {
  static void Describe(TypeBuilder<LeaderboardSubmitResult>& type);
  std::optional<LeaderboardScoreDTO> Score;
};

struct LevelDashStatusParameters {
  static void Describe(TypeBuilder<LevelDashStatusParameters>& type);
  std::optional<std::string> FeatureId;
};

struct LevelDashJoinParameters : LevelDashStatusParameters {
  static void Describe(TypeBuilder<LevelDashJoinParameters>& type);
  int Level = 0;  // the level just completed, counted from 1
};

struct LevelDashEntryDTO {
  static void Describe(TypeBuilder<LevelDashEntryDTO>& type);
  std::string UserId;
  std::string DeviceId;
  int MaxLevel = 0;
  int64_t TournamentId = 0;
};

// Nothing in the type ties Entries to Users by position, and the lists may differ in length, so do
// not pair them by index.
struct LevelDashCompetitorsDTO {
  static void Describe(TypeBuilder<LevelDashCompetitorsDTO>& type);
  std::vector<LevelDashEntryDTO> Entries;
  std::vector<CloudUserDTO> Users;
};

// The answer to all four level dash calls, join, status, reward status and submit alike, so one
// handler can take any of them.
struct LevelDashResult {
  static void Describe(TypeBuilder<LevelDashResult>& type);
  // Starts as TournamentActive, the enumerator with value 0, so an answer that leaves it out
  // cannot be told from one that says the tournament is still running.
  LevelDashRewardStatus RewardStatus{};
  // Check before use; TournamentId is inside the entry, so without an entry there is none to read.
  std::optional<LevelDashEntryDTO> Entry;
  std::string FeatureId;
  int64_t EndAt = 0;
  std::optional<LevelDashCompetitorsDTO> Competitors;
};

struct LevelDashSubmitParameters : LevelDashStatusParameters {
  static void Describe(TypeBuilder<LevelDashSubmitParameters>& type);
  int LevelId = 0;  // the level just completed, counted from 1
};

struct StarTournamentStatusParameters {
  static void Describe(TypeBuilder<StarTournamentStatusParameters>& type);
  std::optional<std::string> FeatureId;
};

struct StarTournamentEntryDTO {
  static void Describe(TypeBuilder<StarTournamentEntryDTO>& type);
  std::string UserId;
  std::string DeviceId;
  int Stars = 0;
  int MaxLevel = 0;
};

struct StarTournamentCompetitorsDTO {
  static void Describe(TypeBuilder<StarTournamentCompetitorsDTO>& type);
  std::vector<StarTournamentEntryDTO> Entries;
  std::vector<BasicCloudUserDTO> Users;
};

struct StarTournamentPresentResult {
  static void Describe(TypeBuilder<StarTournamentPresentResult>& type);
  // Begins as TournamentActive, since that enumerator is 0.
  Presentation PresentResult{};
  std::optional<StarTournamentCompetitorsDTO> Competitors;
};

// The player's own entry, which adds the tournament id that the competitors' entries lack. Copying
// it into a StarTournamentCompetitorsDTO list cuts that id off.
struct StarTournamentPlayerEntryDTO : StarTournamentEntryDTO {
  static void Describe(TypeBuilder<StarTournamentPlayerEntryDTO>& type);
  int64_t TournamentId = 0;
};

struct StarTournamentStatusResult {
  static void Describe(TypeBuilder<StarTournamentStatusResult>& type);
  std::optional<StarTournamentPlayerEntryDTO> Entry;
  std::optional<StarTournamentCompetitorsDTO> Competitors;
  std::string FeatureId;
  int64_t EndAt = 0;
};

struct StarTournamentJoinParameters : StarTournamentStatusParameters {
  static void Describe(TypeBuilder<StarTournamentJoinParameters>& type);
  int Level = 0;  // the farthest unlocked level, counted from 1
};

// The submission answers with NullResult, so it brings no new standings; those come from a
// StarTournamentStatusRequest. Level dash differs, returning a full LevelDashResult on submit.
struct StarTournamentSubmitParameters : StarTournamentStatusParameters {
  static void Describe(TypeBuilder<StarTournamentSubmitParameters>& type);
  int Stars = 0;
  int LevelId = 0;
  // The device's own id of this submission, the same when it is sent again: the service counts its stars once. Left
  // out, the stars are added each time, as an older game's are.
  std::optional<std::string> SubmissionId;
};

struct TournamentReferenceParameters {
  static void Describe(TypeBuilder<TournamentReferenceParameters>& type);
  int PeriodId = 0;
  int64_t TournamentId = 0;
};

struct TournamentEntryDTO {
  static void Describe(TypeBuilder<TournamentEntryDTO>& type);
  std::string UserId;
  std::string DeviceId;
  // Keyed by text as in LeaderboardsGetResult, but with one number for each leaderboard and no
  // optional, so missing scores look like an empty map.
  OrderedMap<std::string, int> Scores;  // by leaderboard number
};

struct TournamentResult {
  static void Describe(TypeBuilder<TournamentResult>& type);
  std::optional<std::vector<TournamentEntryDTO>> Entries;
  std::optional<std::vector<BasicCloudUserDTO>> Users;
  int PeriodId = 0;
  int64_t TournamentId = 0;
  // Relative to arrival, so it means little without the time the answer came in. With Ends at
  // 3600, a reading taken 600 seconds later leaves 3000. A stored result needs that time stored
  // beside it.
  int Ends = 0;    // seconds from the arrival of the answer
  int Closes = 0;  // likewise
};

struct TournamentJoinParameters {
  static void Describe(TypeBuilder<TournamentJoinParameters>& type);
  // The enum is qualified because the member has the same name; using the plain name as the type
  // and then redeclaring it in the class would be ill-formed.
  cloud::TournamentType TournamentType{};
};

// Being a TournamentResult, it can go through the code that handles get, join, status and submit
// answers, with the presentation outcome on top.
struct TournamentPresentResult : TournamentResult {
  static void Describe(TypeBuilder<TournamentPresentResult>& type);
  Presentation PresentResult{};
};

struct TournamentSubmitParameters {
  static void Describe(TypeBuilder<TournamentSubmitParameters>& type);
  int PeriodId = 0;
  int64_t TournamentId = 0;
  std::optional<LeaderboardSubmitDTO> Score;
};

using LeaderboardsGetRequest =
    UserRequest<"/game/v1/leaderboards/get", LeaderboardsGetParameters, LeaderboardsGetResult>;
using LeaderboardsSubmitRequest =
    UserRequest<"/game/v1/leaderboards/submit", LeaderboardSubmitParameters, LeaderboardSubmitResult>;
using LevelDashJoinRequest = DeviceRequest<"/game/v1/level-dash/join", LevelDashJoinParameters, LevelDashResult>;
using LevelDashRewardStatusRequest =
    DeviceRequest<"/game/v1/level-dash/reward-status", LevelDashStatusParameters, LevelDashResult>;
using LevelDashStatusRequest = DeviceRequest<"/game/v1/level-dash/status", LevelDashStatusParameters, LevelDashResult>;
using LevelDashSubmitScoreRequest =
    DeviceRequest<"/game/v1/level-dash/submit-score", LevelDashSubmitParameters, LevelDashResult>;
using StarTournamentPresentRequest =
    DeviceRequest<"/game/v1/star-tournament/present", StarTournamentStatusParameters, StarTournamentPresentResult>;
using StarTournamentStatusRequest =
    DeviceRequest<"/game/v1/star-tournament/status", StarTournamentStatusParameters, StarTournamentStatusResult>;
using StarTournamentJoinRequest =
    DeviceRequest<"/game/v2/star-tournament/join", StarTournamentJoinParameters, StarTournamentStatusResult>;
using StarTournamentSubmitScoreRequest =
    DeviceRequest<"/game/v2/star-tournament/submit-score", StarTournamentSubmitParameters, NullResult>;
using TournamentGetRequest = DeviceRequest<"/game/v1/tournament/get", TournamentReferenceParameters, TournamentResult>;
using TournamentJoinRequest = DeviceRequest<"/game/v1/tournament/join", TournamentJoinParameters, TournamentResult>;
using TournamentPresentRequest =
    DeviceRequest<"/game/v1/tournament/present", TournamentReferenceParameters, TournamentPresentResult>;
using TournamentStatusRequest = DeviceRequest<"/game/v1/tournament/status", NullParameters, TournamentResult>;
using TournamentSubmitRequest =
    DeviceRequest<"/game/v1/tournament/submit", TournamentSubmitParameters, TournamentResult>;

}  // namespace tobrin::cloud
