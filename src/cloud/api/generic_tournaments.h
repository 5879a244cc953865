/*
 * Declares two parallel families of tournament messages, one whose entries name a user and a
 * device and one whose entries name a profile. They share the parameter structs and the base
 * entry, while the results are separate types. In both, joining, asking for the status and asking
 * for a past unclaimed tournament answer with a status result, presenting answers with a present
 * result, and submitting a score returns no data. The version 2 present request uses the same
 * types as version 1.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/date_time.h"
#include "cloud/api/profiles.h"
#include "cloud/api/tournaments.h"
#include "cloud/api/users.h"
#include "cloud/request/cloud_request.h"

// Tournaments with free-form scores, between users (versions 1 and 2) or profiles (version 3). The game holds none.
namespace tobrin::cloud {

struct GenericTournamentGetPastUnclaimedParameters {
  static void Describe(TypeBuilder<GenericTournamentGetPastUnclaimedParameters>& type);
  std::optional<std::string> Kind;
};

// What the player's own entry holds in both families. The id and the score are left to the derived
// structs, along with whom the entry belongs to.
struct GenericTournamentBaseEntryDTO {
  static void Describe(TypeBuilder<GenericTournamentBaseEntryDTO>& type);
  int V = 0;
  std::string Type;
  // The entry's times are DateTime values, whereas EndAt in the status results is a plain int, so
  // the two can't be compared directly.
  DateTime UpdatedAt;
  int TournamentTier = 0;
  bool Presented = false;
  DateTime CreatedAt;
  std::string FeatureId;
  // A number, unlike FeatureId, which is text and is what the requests send to name a tournament.
  int64_t TournamentId = 0;
};

// The player's own entry, with the base fields. Competitors come as the slimmer
// GenericTournamentEntryDTO, which isn't related by inheritance, so code for one doesn't accept
// the other.
struct GenericTournamentPlayerEntryDTO : GenericTournamentBaseEntryDTO {
  static void Describe(TypeBuilder<GenericTournamentPlayerEntryDTO>& type);
  std::string Id;
  std::string User;
  std::string Device;
  // A table and not a number, so entries can't be ranked without knowing which key to read. It may
  // be absent, which differs from a table without keys.
  std::optional<Hashtable> Score;
};

struct GenericTournamentEntryDTO {
  static void Describe(TypeBuilder<GenericTournamentEntryDTO>& type);
  std::string Id;
  std::string User;
  std::string Device;
  std::optional<Hashtable> Score;
};

// An entry refers to its user by a string, and the user data stands in the second list. Nothing in
// the type makes the lists equally long or puts them in the same order, so don't pair them by
// index.
struct GenericTournamentCompetitorsDTO {
  static void Describe(TypeBuilder<GenericTournamentCompetitorsDTO>& type);
  std::vector<GenericTournamentEntryDTO> Entries;
  std::vector<BasicCloudUserDTO> Users;
};

// The common part of the status and present results. Both members are optional on their own, so an
// answer with competitors but no entry of the player can be expressed, and each has to be tested
// before use.
struct GenericTournamentBaseResponseDTO {
  static void Describe(TypeBuilder<GenericTournamentBaseResponseDTO>& type);
  std::optional<GenericTournamentPlayerEntryDTO> Entry;
  std::optional<GenericTournamentCompetitorsDTO> Competitors;
};

struct GenericTournamentStatusResult : GenericTournamentBaseResponseDTO {
  static void Describe(TypeBuilder<GenericTournamentStatusResult>& type);
  // Separate from the inherited Competitors though of the same type, so either can be present
  // without the other.
  std::optional<GenericTournamentCompetitorsDTO> RawCompetitors;
  std::string FeatureId;
  int EndAt = 0;
};

// Enough by itself for the status and present requests, and the base of the join and submit
// parameters, so a field added here is sent by all four kinds of request.
struct GenericTournamentIdParameters {
  static void Describe(TypeBuilder<GenericTournamentIdParameters>& type);
  std::optional<std::string> FeatureId;
};

// Joining can already carry a score. With just FeatureId set, both tables stay absent.
struct GenericTournamentJoinParameters : GenericTournamentIdParameters {
  static void Describe(TypeBuilder<GenericTournamentJoinParameters>& type);
  std::optional<Hashtable> Joinparams;
  std::optional<Hashtable> Score;
};

struct GenericTournamentPresentResult : GenericTournamentBaseResponseDTO {
  static void Describe(TypeBuilder<GenericTournamentPresentResult>& type);
  // The braces value-initialize it, so a result that hasn't been filled in doesn't hold an
  // indeterminate value.
  Presentation PresentResult{};
};

// The request that uses this returns NullResult. To see the standing after a submit, ask for the
// status.
struct GenericTournamentSubmitParameters : GenericTournamentIdParameters {
  static void Describe(TypeBuilder<GenericTournamentSubmitParameters>& type);
  std::optional<Hashtable> Score;
};

// The counterpart of GenericTournamentPlayerEntryDTO, with a single Profile string in place of
// User and Device.
struct GenericTournamentProfilePlayerEntryDTO : GenericTournamentBaseEntryDTO {
  static void Describe(TypeBuilder<GenericTournamentProfilePlayerEntryDTO>& type);
  std::string Id;
  std::string Profile;
  std::optional<Hashtable> Score;
};

struct GenericTournamentProfileEntryDTO {
  static void Describe(TypeBuilder<GenericTournamentProfileEntryDTO>& type);
  std::string Id;
  std::string Profile;
  std::optional<Hashtable> Score;
};

// Whole ProfileDTO records come with the entries, so names and avatars can be shown without a
// profile request for each competitor.
struct GenericTournamentProfileCompetitorsDTO {
  static void Describe(TypeBuilder<GenericTournamentProfileCompetitorsDTO>& type);
  std::vector<GenericTournamentProfileEntryDTO> Entries;
  std::vector<ProfileDTO> Profiles;
};

// Has the same member names as GenericTournamentBaseResponseDTO but no common base, so code that
// serves both families has to be a template or be written twice.
struct GenericTournamentProfileBaseResponseDTO {
  static void Describe(TypeBuilder<GenericTournamentProfileBaseResponseDTO>& type);
  std::optional<GenericTournamentProfilePlayerEntryDTO> Entry;
  std::optional<GenericTournamentProfileCompetitorsDTO> Competitors;
};

// The answer to three of the version 3 requests: join, status and get-past-unclaimed.
struct GenericTournamentProfileStatusResult : GenericTournamentProfileBaseResponseDTO {
  static void Describe(TypeBuilder<GenericTournamentProfileStatusResult>& type);
  std::optional<GenericTournamentProfileCompetitorsDTO> RawCompetitors;
  std::string FeatureId;
  int EndAt = 0;
};

struct GenericTournamentProfilePresentResult : GenericTournamentProfileBaseResponseDTO {
  static void Describe(TypeBuilder<GenericTournamentProfilePresentResult>& type);
  Presentation PresentResult{};
};

using GenericTournamentGetPastUnclaimedRequest =
    DeviceRequest<"/game/v1/generic-tournament/get-past-unclaimed", GenericTournamentGetPastUnclaimedParameters,
                  GenericTournamentStatusResult>;
using GenericTournamentJoinRequest =
    DeviceRequest<"/game/v1/generic-tournament/join", GenericTournamentJoinParameters, GenericTournamentStatusResult>;
using GenericTournamentPresentRequest =
    DeviceRequest<"/game/v1/generic-tournament/present", GenericTournamentIdParameters, GenericTournamentPresentResult>;
using GenericTournamentStatusRequest =
    DeviceRequest<"/game/v1/generic-tournament/status", GenericTournamentIdParameters, GenericTournamentStatusResult>;
using GenericTournamentSubmitRequest =
    DeviceRequest<"/game/v1/generic-tournament/submit", GenericTournamentSubmitParameters, NullResult>;
using GenericTournamentPresentV2Request =
    DeviceRequest<"/game/v2/generic-tournament/present", GenericTournamentIdParameters, GenericTournamentPresentResult>;
using GenericTournamentProfileGetPastUnclaimedRequest =
    DeviceRequest<"/game/v3/generic-tournament/get-past-unclaimed", GenericTournamentGetPastUnclaimedParameters,
                  GenericTournamentProfileStatusResult>;
using GenericTournamentProfileJoinRequest =
    DeviceRequest<"/game/v3/generic-tournament/join", GenericTournamentJoinParameters,
                  GenericTournamentProfileStatusResult>;
using GenericTournamentProfilePresentRequest =
    DeviceRequest<"/game/v3/generic-tournament/present", GenericTournamentIdParameters,
                  GenericTournamentProfilePresentResult>;
using GenericTournamentProfileStatusRequest =
    DeviceRequest<"/game/v3/generic-tournament/status", GenericTournamentIdParameters,
                  GenericTournamentProfileStatusResult>;
using GenericTournamentProfileSubmitRequest =
    DeviceRequest<"/game/v3/generic-tournament/submit", GenericTournamentSubmitParameters, NullResult>;

}  // namespace tobrin::cloud
