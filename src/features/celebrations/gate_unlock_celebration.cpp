/*
 * Shows the gate's celebration through the shared celebration manager, with no parameters.
 */
#include "features/celebrations/gate_unlock_celebration.h"

namespace tobrin::features {

Routine GateUnlockCelebration::ShowGateUnlock() {
  return manager->ShowCelebrationViewCr(RewardType::GateUnlock, false, {});
}

}  // namespace tobrin::features
