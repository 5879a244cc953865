#include "level/game/types.h"

#include "level/game/game_view.h"

namespace tobrin::level {

void RegisterGameTypes(TypeRegistry& types) { types.Add<BoardTouchArea, GameView>(); }

}  // namespace tobrin::level
