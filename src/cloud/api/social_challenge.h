#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/api/users.h"
#include "cloud/request/cloud_request.h"

// The social challenge and the ratings of levels. The game uses neither.
namespace tobrin::cloud {

struct LevelRatingGetParameters {
  static void Describe(TypeBuilder<LevelRatingGetParameters>& type);
  std::optional<std::vector<std::string>> Levels;
};

struct LevelRatingEmotionDTO {
  static void Describe(TypeBuilder<LevelRatingEmotionDTO>& type);
  std::string Emotion;
  int Count = 0;
};

struct LevelRatingDTO {
  static void Describe(TypeBuilder<LevelRatingDTO>& type);
  std::string LevelHash;
  std::vector<LevelRatingEmotionDTO> Emotions;
};

struct LevelRatingGetResult {
  static void Describe(TypeBuilder<LevelRatingGetResult>& type);
  std::optional<std::vector<LevelRatingDTO>> Ratings;
};

struct SocialChallengeVersionParameters {
  static void Describe(TypeBuilder<SocialChallengeVersionParameters>& type);
  int ChallengeVersion = 0;
};

struct SocialChallengePlayerDTO {
  static void Describe(TypeBuilder<SocialChallengePlayerDTO>& type);
  std::string UserId;
  int HighestLevelCompleted = 0;
};

struct SocialChallengeGetResult {
  static void Describe(TypeBuilder<SocialChallengeGetResult>& type);
  std::optional<std::vector<CloudUserDTO>> Users;
  std::optional<std::vector<SocialChallengePlayerDTO>> Entries;
};

struct SocialChallengeUserEntryDTO {
  static void Describe(TypeBuilder<SocialChallengeUserEntryDTO>& type);
  int ChallengeId = 0;
  int ChallengeEntryId = 0;
  int HighestLevelCompleted = 0;
  int HighestChestOpened = 0;
};

struct SocialChallengeReseatResult {
  static void Describe(TypeBuilder<SocialChallengeReseatResult>& type);
  std::optional<SocialChallengeUserEntryDTO> UserEntry;
};

struct SocialChallengeStatusParameters : SocialChallengeVersionParameters {
  static void Describe(TypeBuilder<SocialChallengeStatusParameters>& type);
  bool IsPlaying = false;
  std::optional<std::string> ExpirationDate;
};

struct SocialChallengeStatusResult {
  static void Describe(TypeBuilder<SocialChallengeStatusResult>& type);
  int SecondsLeft = 0;
  std::optional<SocialChallengeUserEntryDTO> UserEntry;
};

struct SocialChallengeSubmitChestParameters : SocialChallengeVersionParameters {
  static void Describe(TypeBuilder<SocialChallengeSubmitChestParameters>& type);
  int ChestRank = 0;
};

struct SocialChallengeSubmitResult {
  static void Describe(TypeBuilder<SocialChallengeSubmitResult>& type);
  bool Submitted = false;
};

struct SocialChallengeSubmitLevelParameters : SocialChallengeVersionParameters {
  static void Describe(TypeBuilder<SocialChallengeSubmitLevelParameters>& type);
  int LevelId = 0;
};

using LevelRatingGetRequest =
    DeviceRequest<"/game/v1/level-rating/get", LevelRatingGetParameters, LevelRatingGetResult>;
using SocialChallengeGetRequest =
    UserRequest<"/game/v1/social-challenge/get", SocialChallengeVersionParameters, SocialChallengeGetResult>;
using SocialChallengeReseatRequest =
    UserRequest<"/game/v1/social-challenge/reseat", SocialChallengeVersionParameters, SocialChallengeReseatResult>;
using SocialChallengeStatusRequest =
    UserRequest<"/game/v1/social-challenge/status", SocialChallengeStatusParameters, SocialChallengeStatusResult>;
using SocialChallengeSubmitChestRequest =
    UserRequest<"/game/v1/social-challenge/submitChest", SocialChallengeSubmitChestParameters,
                SocialChallengeSubmitResult>;
using SocialChallengeSubmitLevelRequest =
    UserRequest<"/game/v1/social-challenge/submitLevel", SocialChallengeSubmitLevelParameters,
                SocialChallengeSubmitResult>;

}  // namespace tobrin::cloud
