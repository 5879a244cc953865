#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/any.h"
#include "base/ordered_map.h"
#include "base/routine.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "economy/inventory/inventory_item.h"

namespace tobrin::features {

// The kind of a celebration, which picks its texts and its pictures. Stored as an int in view parameters.
enum class RewardType {
  QuestReward = 0,
  BoosterUnlock = 1,
  LikeUsBooster = 2,
  Pack = 3,
  UNUSED_Song = 4,
  GateUnlock = 5,
  PresentOpened = 6,
  VipProgramUnlocked = 7,
  DailyQuestsUnlocked = 8,
  TournamentUnlocked = 9,
  TournamentEnded = 10,
  FirstTimeFacebookLogin = 11,
  NotificationItemsGiven = 12,
  ChallengeChestOpened = 13,
  UserSupportAttachments = 14,
  PiggyBankOfferItems = 15,
};

// Amounts still to celebrate, by item identifier, in the order of first add. The view counts it down as items arrive.
using RewardCollection = OrderedMap<std::string, int>;

// The popup that ends a reward, an unlock or a purchase. Callers grant the items first, add the same amounts here and
// then run one celebration; the celebration itself grants nothing.
class CelebrationManager {
 public:
  static void Describe(TypeBuilder<CelebrationManager>& type);
  // The one manager of the game, which the boot both hands to the builders and registers.
  static const std::shared_ptr<CelebrationManager>& Shared();

  void AddRewardForCelebration(std::string_view name, int amount);
  void AddRewardForCelebration(const economy::ItemAmount& reward) {
    AddRewardForCelebration(reward.ItemId, reward.Amount);
  }
  void AddMultipleRewardsForCelebration(std::span<const economy::ItemAmount> rewards);
  void ClearRewardList();
  const RewardCollection& Rewards() const { return *rewardCollection; }

  // Ends once the player has confirmed and the view has closed. `forceViewChange` has no effect.
  Routine ShowCelebrationViewCr(RewardType rewardType, bool forceViewChange, std::vector<Any> optionalParameters);
  // The same on the manager's own fiber; returns at once.
  void ShowCelebrationView(RewardType rewardType, bool forceViewChange, std::vector<Any> optionalParameters);
  // Ends in the first frame in which the manager's own fiber has nothing left to run.
  Routine WaitForCelebrationToComplete();

  // The template name of the item shown for an identifier, or "" for one without a celebration item.
  static std::string GetNameFromReward(std::optional<std::string_view> itemName);
  static std::string GetTitleFromRewardType(RewardType rewardType);
  // `boosterName` only matters for BoosterUnlock.
  static std::string GetDescriptionFromRewardType(RewardType rewardType, std::string_view boosterName);

 private:
  std::shared_ptr<RewardCollection> rewardCollection = std::make_shared<RewardCollection>();
  std::optional<Fiber> fiber;
  bool shouldResetList = false;
};

}  // namespace tobrin::features
