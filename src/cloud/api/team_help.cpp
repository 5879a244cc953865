#include "cloud/api/team_help.h"

namespace tobrin::cloud {

void GetTeamChatParameters::Describe(TypeBuilder<GetTeamChatParameters>& type) {
  using T = GetTeamChatParameters;
  type.Json("lastReceivedMessageId", &T::LastReceivedMessageId);
  type.Json("lastReceivedMessageTimestamp", &T::LastReceivedMessageTimestamp).Json("limit", &T::Limit);
}

void ChatMessageDTO::Describe(TypeBuilder<ChatMessageDTO>& type) {
  using T = ChatMessageDTO;
  type.Json("_id", &T::Id).Json("text", &T::Text).Json("meta", &T::Meta).Json("sender", &T::Sender);
  type.Json("team", &T::Team).Json("type", &T::Type).Json("createdAt", &T::CreatedAt);
}

void ReceivedItemsDTO::Describe(TypeBuilder<ReceivedItemsDTO>& type) {
  type.Json("sender", &ReceivedItemsDTO::Sender).Json("sendDate", &ReceivedItemsDTO::SendDate);
}

void LivesRequestDTO::Describe(TypeBuilder<LivesRequestDTO>& type) {
  using T = LivesRequestDTO;
  type.Json("_id", &T::Id).Json("profile", &T::Profile).Json("amount", &T::Amount);
  type.Json("receivedLives", &T::ReceivedLives).Json("createdAt", &T::CreatedAt);
}

void BoostersRequestDTO::Describe(TypeBuilder<BoostersRequestDTO>& type) {
  using T = BoostersRequestDTO;
  type.Json("_id", &T::Id).Json("profile", &T::Profile).Json("amount", &T::Amount);
  type.Json("receivedItems", &T::ReceivedItems).Json("createdAt", &T::CreatedAt);
}

void RequestTierBoosterDTO::Describe(TypeBuilder<RequestTierBoosterDTO>& type) {
  type.Json("helps", &RequestTierBoosterDTO::Helps).Json("reward", &RequestTierBoosterDTO::Reward);
}

void TierBoostersRequestDTO::Describe(TypeBuilder<TierBoostersRequestDTO>& type) {
  using T = TierBoostersRequestDTO;
  type.Json("_id", &T::Id).Json("profile", &T::Profile).Json("amount", &T::Amount);
  type.Json("receivedItems", &T::ReceivedItems).Json("createdAt", &T::CreatedAt).Json("type", &T::Type);
  type.Json("tiers", &T::Tiers);
}

void LevelHelpAttemptDTO::Describe(TypeBuilder<LevelHelpAttemptDTO>& type) {
  using T = LevelHelpAttemptDTO;
  type.Json("profile", &T::Profile).Json("attemptedAt", &T::AttemptedAt).Json("passedLevel", &T::PassedLevel);
}

void LevelHelpRequestDTO::Describe(TypeBuilder<LevelHelpRequestDTO>& type) {
  using T = LevelHelpRequestDTO;
  type.Json("_id", &T::Id).Json("attempts", &T::Attempts).Json("levelDatabaseId", &T::LevelDatabaseId);
  type.Json("levelId", &T::LevelId).Json("team", &T::Team).Json("claimed", &T::Claimed).Json("profile", &T::Profile);
  type.Json("helpers", &T::Helpers).Json("createdAt", &T::CreatedAt).Json("updatedAt", &T::UpdatedAt);
}

void GetTeamChatResult::Describe(TypeBuilder<GetTeamChatResult>& type) {
  using T = GetTeamChatResult;
  type.Json("messages", &T::Messages).Json("lifeRequests", &T::LifeRequests).Json("helpRequests", &T::HelpRequests);
  type.Json("tierHelpRequests", &T::TierHelpRequests).Json("levelHelpRequests", &T::LevelHelpRequests);
  type.Json("fullRefresh", &T::FullRefresh).Json("onlineMembersCount", &T::OnlineMembersCount);
}

void SendTeamChatMessageParameters::Describe(TypeBuilder<SendTeamChatMessageParameters>& type) {
  type.Json("text", &SendTeamChatMessageParameters::Text);
}

void ClaimBoostersInTeamParameters::Describe(TypeBuilder<ClaimBoostersInTeamParameters>& type) {
  type.Json("inventoryItemRequestId", &ClaimBoostersInTeamParameters::InventoryItemRequestId);
}

void DonorDTO::Describe(TypeBuilder<DonorDTO>& type) {
  type.Json("sender", &DonorDTO::Sender).Json("sendDate", &DonorDTO::SendDate).Json("type", &DonorDTO::Type);
}

void InventoryItemDTO::Describe(TypeBuilder<InventoryItemDTO>& type) {
  using T = InventoryItemDTO;
  type.Json("_id", &T::Id).Json("amount", &T::Amount).Json("receivedItems", &T::ReceivedItems);
}

void ClaimBoostersInTeamResult::Describe(TypeBuilder<ClaimBoostersInTeamResult>& type) {
  using T = ClaimBoostersInTeamResult;
  type.Json("_id", &T::Id).Json("amount", &T::Amount).Json("inventoryItemRequest", &T::InventoryItemRequest);
}

void RequestBoostersInTeamParameters::Describe(TypeBuilder<RequestBoostersInTeamParameters>& type) {
  type.Json("amount", &RequestBoostersInTeamParameters::Amount);
}

void CreatedItemRequestDTO::Describe(TypeBuilder<CreatedItemRequestDTO>& type) {
  type.Json("_id", &CreatedItemRequestDTO::Id);
}

void RequestBoostersInTeamResult::Describe(TypeBuilder<RequestBoostersInTeamResult>& type) {
  type.Json("inventoryItemRequest", &RequestBoostersInTeamResult::InventoryItemRequest);
}

void SendBoosterInTeamParameters::Describe(TypeBuilder<SendBoosterInTeamParameters>& type) {
  type.Json("inventoryItemRequestId", &SendBoosterInTeamParameters::InventoryItemRequestId);
}

void InventoryTierItemDTO::Describe(TypeBuilder<InventoryTierItemDTO>& type) {
  using T = InventoryTierItemDTO;
  type.Json("_id", &T::Id).Json("type", &T::Type).Json("tiers", &T::Tiers).Json("receivedHelps", &T::ReceivedHelps);
}

void ClaimTierBoostersInTeamResult::Describe(TypeBuilder<ClaimTierBoostersInTeamResult>& type) {
  type.Json("inventoryItemRequest", &ClaimTierBoostersInTeamResult::InventoryItemRequest);
}

void RequestTierBoostersInTeamParameters::Describe(TypeBuilder<RequestTierBoostersInTeamParameters>& type) {
  using T = RequestTierBoostersInTeamParameters;
  type.Json("tiers", &T::Tiers).Json("type", &T::Type).Json("keepProfileLivesRequests", &T::KeepProfileLivesRequests);
}

void SendTierBoosterInTeamParameters::Describe(TypeBuilder<SendTierBoosterInTeamParameters>& type) {
  using T = SendTierBoosterInTeamParameters;
  type.Json("inventoryItemRequestId", &T::InventoryItemRequestId).Json("type", &T::Type);
}

void UpdateLevelHelpRequestParameters::Describe(TypeBuilder<UpdateLevelHelpRequestParameters>& type) {
  using T = UpdateLevelHelpRequestParameters;
  type.Json("levelHelpRequestId", &T::LevelHelpRequestId).Json("passedLevel", &T::PassedLevel);
}

void UpdateLevelHelpRequestResult::Describe(TypeBuilder<UpdateLevelHelpRequestResult>& type) {
  type.Json("levelHelpRequest", &UpdateLevelHelpRequestResult::LevelHelpRequest);
}

void ClaimLevelHelpParameters::Describe(TypeBuilder<ClaimLevelHelpParameters>& type) {
  type.Json("levelHelpRequestId", &ClaimLevelHelpParameters::LevelHelpRequestId);
}

void GetLevelHelpRequestByProfileResult::Describe(TypeBuilder<GetLevelHelpRequestByProfileResult>& type) {
  type.Json("levelHelpRequest", &GetLevelHelpRequestByProfileResult::LevelHelpRequest);
}

void CreateLevelHelpRequestParameters::Describe(TypeBuilder<CreateLevelHelpRequestParameters>& type) {
  using T = CreateLevelHelpRequestParameters;
  type.Json("levelDatabaseId", &T::LevelDatabaseId).Json("levelId", &T::LevelId).Json("attempts", &T::Attempts);
}

void CreateLevelHelpRequestResult::Describe(TypeBuilder<CreateLevelHelpRequestResult>& type) {
  type.Json("levelHelpRequest", &CreateLevelHelpRequestResult::LevelHelpRequest);
}

void RequestLivesInTeamParameters::Describe(TypeBuilder<RequestLivesInTeamParameters>& type) {
  using T = RequestLivesInTeamParameters;
  type.Json("amount", &T::Amount).Json("keepInventoryItemRequests", &T::KeepInventoryItemRequests);
}

void RequestLivesInTeamResult::Describe(TypeBuilder<RequestLivesInTeamResult>& type) {
  type.Json("livesRequest", &RequestLivesInTeamResult::LivesRequest);
}

void SendLifeInTeamParameters::Describe(TypeBuilder<SendLifeInTeamParameters>& type) {
  type.Json("lifeRequestId", &SendLifeInTeamParameters::LifeRequestId);
}

}  // namespace tobrin::cloud
