#pragma once

#include <memory>

#include "puzzle/level/level.h"

namespace tobrin::level {

// What the stage reads of the level being played. The level session answers it; a test fakes it.
class ITheaterSession {
 public:
  virtual ~ITheaterSession() = default;

  // Null when the session has no level.
  virtual std::shared_ptr<const puzzle::Level> Level() const = 0;
  virtual int MovesLeft() const = 0;
  virtual int Points() const = 0;
  virtual int GoalAmount() const = 0;
  virtual int GoalProgress() const = 0;
  // -1 for a colour that the level does not ask for.
  virtual int GetRemainingToCollect(puzzle::PieceColor color) const = 0;
  // The colour that plays the level's colour of that index.
  virtual puzzle::PieceColor GetPieceColor(int index) const = 0;
  // Whether the new player's first level is being played.
  virtual bool IsFirstTimeExperienceRunning() const = 0;
};

}  // namespace tobrin::level
