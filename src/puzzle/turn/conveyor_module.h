#pragma once

#include <vector>

#include "base/routine.h"
#include "puzzle/cells/hex.h"

namespace tobrin::puzzle {

// Finds a board's belts, and moves what lies on them by one cell after each move.
class ConveyorModule {
 public:
  void LevelBegin(const Ref<GameBoard>& gameBoard);
  Routine MoveConveyorBelts() const;

 private:
  Ref<GameBoard> board;
  // Each open belt in the order of travel, then all closed loops as one. A group moves or is blocked as a whole.
  std::vector<Cells> groups;
};

}  // namespace tobrin::puzzle
