#include "platform/facade/puzzle_game.h"

namespace tobrin::platform {

PuzzleGame::IPuzzleGame& PuzzleGame::Implementor() {
  if (!implementor) throw NullError("PuzzleGame is not initialized yet.");
  return *implementor;
}

}  // namespace tobrin::platform
