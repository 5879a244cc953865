#pragma once

#include <memory>
#include <string>

#include "features/celebrations/celebration_manager.h"
#include "level/boosters/boost_manager.h"

namespace tobrin::features {

// The map's booster unlock, celebrated: the gift goes into the manager's collection, and the "Booster Unlocked!" view
// shows it with the booster's own line and flies it into the coin bar.
class BoosterUnlockCelebration final : public level::IBoosterCelebration {
 public:
  explicit BoosterUnlockCelebration(std::shared_ptr<CelebrationManager> manager) : manager(std::move(manager)) {}

  void AddRewardForCelebration(std::string item, int amount) override;
  Routine ShowBoosterUnlock(std::string item) override;

 private:
  std::shared_ptr<CelebrationManager> manager;
};

}  // namespace tobrin::features
