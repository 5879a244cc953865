/*
 * Forwards the tournament's rewards and its two celebrations to the shared celebration manager.
 * Only the ending carries parameters, first the finishing position and then the rank name, an
 * order the receiving view depends on.
 */
#include "features/celebrations/tournament_celebrations.h"

#include <utility>

namespace tobrin::features {

void TournamentCelebrations::AddRewardForCelebration(std::string_view item, int amount) {
  manager->AddRewardForCelebration(item, amount);
}

Routine TournamentCelebrations::ShowTournamentUnlocked() {
  return manager->ShowCelebrationViewCr(RewardType::TournamentUnlocked, false, {});
}

Routine TournamentCelebrations::ShowTournamentEnded(int position, std::string rankName) {
  return manager->ShowCelebrationViewCr(RewardType::TournamentEnded, false, {Any(position), Any(std::move(rankName))});
}

}  // namespace tobrin::features
