/*
 * Ties the reward messages to their JSON keys. Claiming and getting both send a `rewardId`, but
 * have parameter structs of their own, so a key added to one request doesn't appear in the other.
 */
#include "cloud/api/engagement_rewards.h"

namespace tobrin::cloud {

void EngagementRewardClaimParameters::Describe(TypeBuilder<EngagementRewardClaimParameters>& type) {
  type.Json("rewardId", &EngagementRewardClaimParameters::RewardId);
}

void EngagementRewardClaimResult::Describe(TypeBuilder<EngagementRewardClaimResult>& type) {
  type.Json("claimed", &EngagementRewardClaimResult::Claimed);
}

void EngagementRewardGetParameters::Describe(TypeBuilder<EngagementRewardGetParameters>& type) {
  type.Json("rewardId", &EngagementRewardGetParameters::RewardId);
}

void EngagementRewardPrizeDTO::Describe(TypeBuilder<EngagementRewardPrizeDTO>& type) {
  using T = EngagementRewardPrizeDTO;
  type.Json("amount", &T::Amount).Json("name", &T::Name).Json("gameEnum", &T::GameEnum);
}

void EngagementRewardDTO::Describe(TypeBuilder<EngagementRewardDTO>& type) {
  using T = EngagementRewardDTO;
  type.Json("campaignId", &T::CampaignId).Json("rewardId", &T::RewardId).Json("network", &T::Network);
  // Each element of `prizes` is laid out by EngagementRewardPrizeDTO::Describe, so a reward with
  // two prizes holds two objects with `amount`, `name` and `gameEnum`.
  type.Json("prizes", &T::Prizes).Json("claimedByDeviceId", &T::ClaimedByDeviceId).Json("claimedAt", &T::ClaimedAt);
}

void EngagementRewardGetResult::Describe(TypeBuilder<EngagementRewardGetResult>& type) {
  type.Json("reward", &EngagementRewardGetResult::Reward);
}

}  // namespace tobrin::cloud
