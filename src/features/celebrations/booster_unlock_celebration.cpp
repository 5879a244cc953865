#include "features/celebrations/booster_unlock_celebration.h"

#include <vector>

namespace tobrin::features {

void BoosterUnlockCelebration::AddRewardForCelebration(std::string item, int amount) {
  manager->AddRewardForCelebration(item, amount);
}

Routine BoosterUnlockCelebration::ShowBoosterUnlock(std::string item) {
  // The booster's item name picks the description of the unlock.
  std::vector<Any> parameters;
  parameters.emplace_back(std::move(item));
  return manager->ShowCelebrationViewCr(RewardType::BoosterUnlock, false, std::move(parameters));
}

}  // namespace tobrin::features
