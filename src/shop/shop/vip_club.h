#pragma once

#include "base/routine.h"

// The VIP club, a subscription of its own, whose screen the shop's VIP button opens. The club registers itself under
// this; a game without it opens nothing.
namespace tobrin::shop {

class IVipClub {
 public:
  virtual ~IVipClub() = default;
  // The club's screen for the player's state, until it closes.
  virtual Routine ShowClub() = 0;
};

}  // namespace tobrin::shop
