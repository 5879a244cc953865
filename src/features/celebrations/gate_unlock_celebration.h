#pragma once

#include <memory>

#include "features/celebrations/celebration_manager.h"
#include "level/gates/gate_views.h"

namespace tobrin::features {

// The opening of a gate, celebrated on the map before the avatar walks on over it.
class GateUnlockCelebration final : public level::IGateCelebration {
 public:
  explicit GateUnlockCelebration(std::shared_ptr<CelebrationManager> manager) : manager(std::move(manager)) {}

  Routine ShowGateUnlock() override;

 private:
  std::shared_ptr<CelebrationManager> manager;
};

}  // namespace tobrin::features
