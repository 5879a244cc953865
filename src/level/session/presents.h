#pragma once

#include <string>

#include "views/manager/view_state.h"

// The presents, a meta feature: every so many moves of a level a present comes onto the board, and the first one
// explains itself. The presents register themselves under this; a game without them has none.
namespace tobrin::level {

class IPresents {
 public:
  virtual ~IPresents() = default;
  virtual bool ArePresentsEnabled() const = 0;
  // A move of a level that may bring a present: true when one is due now.
  virtual bool CountQualifyingMove() = 0;
  virtual bool HasSeenExplanation() const = 0;
  virtual void SetHasSeenExplanation(bool seen) = 0;
  // Writes the save game's record of the presents.
  virtual void Save() = 0;
  // The popup that explains them under `title`, with the way to the next booster.
  virtual views::UIViewState ShowExplanation(std::string title) = 0;
};

}  // namespace tobrin::level
