/*
 * Puts the puzzle's types into the registry: the level types first, then the board classes, and
 * last the pieces, effects and databases through functions of their own. A caller needs just this
 * one call for all of these groups.
 */
#include "puzzle/types.h"

#include "puzzle/board/game_board.h"
#include "puzzle/board/tutorial_finger.h"
#include "puzzle/cells/board_cell_mesh.h"
#include "puzzle/databases/types.h"
#include "puzzle/effects/types.h"
#include "puzzle/level/level.h"
#include "puzzle/pieces/hex.h"
#include "puzzle/pieces/types.h"

namespace tobrin::puzzle {

void RegisterPuzzleTypes(TypeRegistry& types) {
  types.Add<PieceType, PieceColor, StartBoosterType, CellType, LimitType, TutorialDismissType, TutorialFaceType,
            TutorialStep, HardLevelParameters, Level::CellInfo, Level>();
  types.Add<BoardCellMesh, Hex, GameBoard, TutorialFinger>();
  RegisterPieceTypes(types);
  RegisterSpawnedEffectTypes(types);
  RegisterPuzzleDatabaseTypes(types);
}

}  // namespace tobrin::puzzle
