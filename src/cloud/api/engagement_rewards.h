/*
 * Declares the two requests about a reward: one looks it up with its prizes and claim state, the
 * other claims it. Both identify the reward by RewardId. The claim answers with just a flag, so
 * the prizes have to come from the lookup.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cloud/request/cloud_request.h"

// Rewards that a link hands out once.
namespace tobrin::cloud {

struct EngagementRewardClaimParameters {
  static void Describe(TypeBuilder<EngagementRewardClaimParameters>& type);
  std::optional<std::string> RewardId;
};

struct EngagementRewardClaimResult {
  static void Describe(TypeBuilder<EngagementRewardClaimResult>& type);
  // Starts as false, so a result that nobody has filled in doesn't pass for a successful claim.
  bool Claimed = false;
};

struct EngagementRewardGetParameters {
  static void Describe(TypeBuilder<EngagementRewardGetParameters>& type);
  std::optional<std::string> RewardId;
};

struct EngagementRewardPrizeDTO {
  static void Describe(TypeBuilder<EngagementRewardPrizeDTO>& type);
  int Amount = 0;
  std::string Name;      // the type of the item
  std::string GameEnum;  // its id
};

struct EngagementRewardDTO {
  static void Describe(TypeBuilder<EngagementRewardDTO>& type);
  std::string CampaignId;
  std::string RewardId;
  std::string Network;
  std::vector<EngagementRewardPrizeDTO> Prizes;
  std::string ClaimedByDeviceId;  // empty until it is claimed
  // Kept as text, not as a DateTime, so it has to be parsed before it is compared with a time.
  std::string ClaimedAt;
};

struct EngagementRewardGetResult {
  static void Describe(TypeBuilder<EngagementRewardGetResult>& type);
  // Absent is a possible answer, distinct from a reward with an empty Prizes list.
  std::optional<EngagementRewardDTO> Reward;
};

using EngagementRewardClaimRequest =
    DeviceRequest<"/game/v1/engagement-reward/claim", EngagementRewardClaimParameters, EngagementRewardClaimResult>;
using EngagementRewardGetRequest =
    DeviceRequest<"/game/v1/engagement-reward/get", EngagementRewardGetParameters, EngagementRewardGetResult>;

}  // namespace tobrin::cloud
