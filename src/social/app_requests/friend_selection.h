#pragma once

#include "base/routine.h"

// The screen on which the player ticks the friends of the social network to ask, which the social screens register.
// Screens that ask for lives or keys open it through this; a game without it asks nobody.
namespace tobrin::social {

class IFriendSelection {
 public:
  virtual ~IFriendSelection() = default;
  // For lives of the map, or of the ticket tournament; until the selection has closed.
  virtual Routine AskForLives(bool tournamentLives) = 0;
  // For the keys of a gate.
  virtual Routine AskForKeys() = 0;
};

}  // namespace tobrin::social
