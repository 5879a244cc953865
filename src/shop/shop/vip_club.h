#pragma once

#include "base/routine.h"

// The VIP club, a subscription of its own, whose button the shop shows while the club is in use. The club registers
// itself under this; a game without it shows no button.
namespace tobrin::shop {

class IVipClub {
 public:
  virtual ~IVipClub() = default;
  virtual bool IsInUse() const = 0;
  // The club's screen for the player's state, until it closes.
  virtual Routine ShowClub() = 0;
};

}  // namespace tobrin::shop
