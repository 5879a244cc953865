#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/api/profiles.h"
#include "cloud/request/cloud_request.h"

// How the members of a team talk and help each other. The game has no teams.
namespace tobrin::cloud {

struct GetTeamChatParameters {
  static void Describe(TypeBuilder<GetTeamChatParameters>& type);
  std::optional<std::string> LastReceivedMessageId;
  std::optional<std::string> LastReceivedMessageTimestamp;
  std::optional<int> Limit;
};

struct ChatMessageDTO {
  static void Describe(TypeBuilder<ChatMessageDTO>& type);
  std::string Id;
  std::string Text;
  std::optional<Hashtable> Meta;
  std::optional<ProfileDTO> Sender;
  std::string Team;
  std::string Type;
  std::string CreatedAt;
};

struct ReceivedItemsDTO {
  static void Describe(TypeBuilder<ReceivedItemsDTO>& type);
  std::string Sender;
  std::string SendDate;
};

struct LivesRequestDTO {
  static void Describe(TypeBuilder<LivesRequestDTO>& type);
  std::string Id;
  std::optional<ProfileDTO> Profile;
  int Amount = 0;
  std::vector<ReceivedItemsDTO> ReceivedLives;
  std::string CreatedAt;
};

struct BoostersRequestDTO {
  static void Describe(TypeBuilder<BoostersRequestDTO>& type);
  std::string Id;
  std::optional<ProfileDTO> Profile;
  int Amount = 0;
  std::vector<ReceivedItemsDTO> ReceivedItems;
  std::string CreatedAt;
};

struct RequestTierBoosterDTO {
  static void Describe(TypeBuilder<RequestTierBoosterDTO>& type);
  int Helps = 0;
  int Reward = 0;
};

struct TierBoostersRequestDTO {
  static void Describe(TypeBuilder<TierBoostersRequestDTO>& type);
  std::string Id;
  std::optional<ProfileDTO> Profile;
  int Amount = 0;
  std::vector<ReceivedItemsDTO> ReceivedItems;
  std::string CreatedAt;
  std::string Type;
  std::vector<RequestTierBoosterDTO> Tiers;
};

struct LevelHelpAttemptDTO {
  static void Describe(TypeBuilder<LevelHelpAttemptDTO>& type);
  std::optional<ProfileDTO> Profile;
  std::string AttemptedAt;
  bool PassedLevel = false;
};

struct LevelHelpRequestDTO {
  static void Describe(TypeBuilder<LevelHelpRequestDTO>& type);
  std::string Id;
  int Attempts = 0;
  std::string LevelDatabaseId;
  int LevelId = 0;
  std::string Team;
  bool Claimed = false;
  std::optional<ProfileDTO> Profile;
  std::vector<LevelHelpAttemptDTO> Helpers;
  std::string CreatedAt;
  std::string UpdatedAt;
};

struct GetTeamChatResult {
  static void Describe(TypeBuilder<GetTeamChatResult>& type);
  std::optional<std::vector<ChatMessageDTO>> Messages;
  std::optional<std::vector<LivesRequestDTO>> LifeRequests;
  std::optional<std::vector<BoostersRequestDTO>> HelpRequests;
  std::optional<std::vector<TierBoostersRequestDTO>> TierHelpRequests;
  std::optional<std::vector<LevelHelpRequestDTO>> LevelHelpRequests;
  bool FullRefresh = false;
  int OnlineMembersCount = 0;
};

struct SendTeamChatMessageParameters {
  static void Describe(TypeBuilder<SendTeamChatMessageParameters>& type);
  std::optional<std::string> Text;
};

struct ClaimBoostersInTeamParameters {
  static void Describe(TypeBuilder<ClaimBoostersInTeamParameters>& type);
  std::optional<std::string> InventoryItemRequestId;
};

struct DonorDTO {
  static void Describe(TypeBuilder<DonorDTO>& type);
  std::optional<ProfileDTO> Sender;
  std::string SendDate;
  std::string Type;
};

struct InventoryItemDTO {
  static void Describe(TypeBuilder<InventoryItemDTO>& type);
  std::string Id;
  double Amount = 0;
  std::vector<DonorDTO> ReceivedItems;
};

struct ClaimBoostersInTeamResult {
  static void Describe(TypeBuilder<ClaimBoostersInTeamResult>& type);
  std::string Id;
  std::optional<double> Amount;
  std::optional<InventoryItemDTO> InventoryItemRequest;
};

struct RequestBoostersInTeamParameters {
  static void Describe(TypeBuilder<RequestBoostersInTeamParameters>& type);
  int Amount = 0;
};

struct CreatedItemRequestDTO {
  static void Describe(TypeBuilder<CreatedItemRequestDTO>& type);
  std::string Id;
};

struct RequestBoostersInTeamResult {
  static void Describe(TypeBuilder<RequestBoostersInTeamResult>& type);
  std::optional<CreatedItemRequestDTO> InventoryItemRequest;
};

struct SendBoosterInTeamParameters {
  static void Describe(TypeBuilder<SendBoosterInTeamParameters>& type);
  std::optional<std::string> InventoryItemRequestId;
};

struct InventoryTierItemDTO {
  static void Describe(TypeBuilder<InventoryTierItemDTO>& type);
  std::string Id;
  std::string Type;
  std::vector<RequestTierBoosterDTO> Tiers;
  int ReceivedHelps = 0;
};

struct ClaimTierBoostersInTeamResult {
  static void Describe(TypeBuilder<ClaimTierBoostersInTeamResult>& type);
  std::optional<InventoryTierItemDTO> InventoryItemRequest;
};

struct RequestTierBoostersInTeamParameters {
  static void Describe(TypeBuilder<RequestTierBoostersInTeamParameters>& type);
  std::optional<std::vector<RequestTierBoosterDTO>> Tiers;
  std::optional<std::string> Type;
  bool KeepProfileLivesRequests = false;
};

struct SendTierBoosterInTeamParameters {
  static void Describe(TypeBuilder<SendTierBoosterInTeamParameters>& type);
  std::optional<std::string> InventoryItemRequestId;
  std::optional<std::string> Type;
};

struct UpdateLevelHelpRequestParameters {
  static void Describe(TypeBuilder<UpdateLevelHelpRequestParameters>& type);
  std::optional<std::string> LevelHelpRequestId;
  bool PassedLevel = false;
};

struct UpdateLevelHelpRequestResult {
  static void Describe(TypeBuilder<UpdateLevelHelpRequestResult>& type);
  std::optional<LevelHelpRequestDTO> LevelHelpRequest;
};

struct ClaimLevelHelpParameters {
  static void Describe(TypeBuilder<ClaimLevelHelpParameters>& type);
  std::optional<std::string> LevelHelpRequestId;
};

struct ClaimLevelHelpResult {};

struct GetLevelHelpRequestByProfileResult {
  static void Describe(TypeBuilder<GetLevelHelpRequestByProfileResult>& type);
  std::optional<LevelHelpRequestDTO> LevelHelpRequest;
};

struct CreateLevelHelpRequestParameters {
  static void Describe(TypeBuilder<CreateLevelHelpRequestParameters>& type);
  std::optional<std::string> LevelDatabaseId;
  int LevelId = 0;
  int Attempts = 0;
};

struct CreateLevelHelpRequestResult {
  static void Describe(TypeBuilder<CreateLevelHelpRequestResult>& type);
  std::optional<LevelHelpRequestDTO> LevelHelpRequest;
};

struct RequestLivesInTeamParameters {
  static void Describe(TypeBuilder<RequestLivesInTeamParameters>& type);
  int Amount = 0;
  bool KeepInventoryItemRequests = false;
};

struct RequestLivesInTeamResult {
  static void Describe(TypeBuilder<RequestLivesInTeamResult>& type);
  std::optional<CreatedItemRequestDTO> LivesRequest;
};

struct SendLifeInTeamParameters {
  static void Describe(TypeBuilder<SendLifeInTeamParameters>& type);
  std::optional<std::string> LifeRequestId;
};

using GetTeamChatRequest = DeviceRequest<"/team/v1/chat/get", GetTeamChatParameters, GetTeamChatResult>;
using SendTeamChatMessageRequest = DeviceRequest<"/team/v1/chat/send", SendTeamChatMessageParameters, NullResult>;
using ClaimBoostersInTeamRequest =
    DeviceRequest<"/team/v1/helps/claim", ClaimBoostersInTeamParameters, ClaimBoostersInTeamResult>;
using RequestBoostersInTeamRequest =
    DeviceRequest<"/team/v1/helps/request", RequestBoostersInTeamParameters, RequestBoostersInTeamResult>;
using SendBoosterInTeamRequest = DeviceRequest<"/team/v1/helps/send", SendBoosterInTeamParameters, NullResult>;
using ClaimTierBoostersInTeamRequest =
    DeviceRequest<"/team/v2/helps/claim", ClaimBoostersInTeamParameters, ClaimTierBoostersInTeamResult>;
using RequestTierBoostersInTeamRequest =
    DeviceRequest<"/team/v2/helps/request", RequestTierBoostersInTeamParameters, RequestBoostersInTeamResult>;
using SendTierBoosterInTeamRequest =
    DeviceRequest<"/team/v2/helps/send", SendTierBoosterInTeamParameters, RequestBoostersInTeamResult>;
using UpdateLevelHelpRequestAttemptRequest =
    DeviceRequest<"/team/v1/level-help/attempt-update", UpdateLevelHelpRequestParameters, UpdateLevelHelpRequestResult>;
using ClaimLevelHelpRewardRequest =
    DeviceRequest<"/team/v1/level-help/claim", ClaimLevelHelpParameters, ClaimLevelHelpResult>;
using GetLevelHelpRequestByProfileRequest =
    DeviceRequest<"/team/v1/level-help/get-by-profile", NullParameters, GetLevelHelpRequestByProfileResult>;
using CreateLevelHelpRequestRequest =
    DeviceRequest<"/team/v1/level-help/request", CreateLevelHelpRequestParameters, CreateLevelHelpRequestResult>;
using RequestLivesInTeamRequest =
    DeviceRequest<"/team/v1/lives/request", RequestLivesInTeamParameters, RequestLivesInTeamResult>;
using SendLifeInTeamRequest = DeviceRequest<"/team/v1/lives/send", SendLifeInTeamParameters, NullResult>;

}  // namespace tobrin::cloud
