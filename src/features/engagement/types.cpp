/*
 * Adds the engagement and re-engagement types to the type registry in a single call.
 */
#include "features/engagement/types.h"

#include "base/type_builder.h"
#include "features/engagement/engagement_rewards.h"
#include "features/engagement/engagement_rewards_flow.h"
#include "features/engagement/reengagement_rewards.h"

namespace tobrin::features {

void RegisterEngagementTypes(TypeRegistry& types) {
  types.Add<PersistedRewardIdentifier, PersistedRewardIdentifiers, EngagementRewardsCommands, EngagementRewardView,
            ClaimView, AlreadyClaimedView, FailedView, EngagementRewardsClaimCommands>();
  // These types each have a static Describe in the re-engagement code, which supplies the names
  // and fields for their entry.
  types.Add<ReengagementRewardsConfig, ReengagementRewardsState, ReengagementRewardManager, ReengagementRewardPopup,
            ReengagementRewardsView, ReengagementRewardsLevelFilter>();
}

}  // namespace tobrin::features
