#include "puzzle/types.h"

#include "puzzle/board/game_board.h"
#include "puzzle/cells/hex.h"
#include "puzzle/level/level.h"

namespace tobrin::puzzle {

void RegisterPuzzleTypes(TypeRegistry& types) {
  types.Add<PieceType, PieceColor, StartBoosterType, CellType, LimitType, TutorialDismissType, TutorialFaceType,
            TutorialStep, HardLevelParameters, Level::CellInfo, Level>();
  types.Add<Hex, GameBoard>();
}

}  // namespace tobrin::puzzle
