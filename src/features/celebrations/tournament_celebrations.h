#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "events/tournament/tournament_manager.h"
#include "features/celebrations/celebration_manager.h"

namespace tobrin::features {

// The tournament's unlock and its final place, celebrated with the game's celebration view.
class TournamentCelebrations final : public events::ITournamentCelebrations {
 public:
  explicit TournamentCelebrations(std::shared_ptr<CelebrationManager> manager) : manager(std::move(manager)) {}

  void AddRewardForCelebration(std::string_view item, int amount) override;
  Routine ShowTournamentUnlocked() override;
  Routine ShowTournamentEnded(int position, std::string rankName) override;

 private:
  std::shared_ptr<CelebrationManager> manager;
};

}  // namespace tobrin::features
