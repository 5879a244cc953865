#include "puzzle/types.h"

#include "puzzle/level/level.h"

namespace tobrin::puzzle {

void RegisterPuzzleTypes(TypeRegistry& types) {
  types.Add<PieceType, PieceColor, StartBoosterType, CellType, LimitType, TutorialDismissType, TutorialFaceType,
            TutorialStep, HardLevelParameters, Level::CellInfo, Level>();
}

}  // namespace tobrin::puzzle
