/*
 * Adds the types of the game screen to the registry that the caller passes in, in two batches: the
 * board, tutorial, background, bees and special continue first, then the boosters.
 */
#include "level/game/types.h"

#include "level/game/booster_animations.h"
#include "level/game/game_background_view.h"
#include "level/game/game_view.h"
#include "level/game/singing_bees.h"
#include "level/game/special_continue.h"
#include "level/game/tutorial_message.h"

namespace tobrin::level {

void RegisterGameTypes(TypeRegistry& types) {
  types.Add<BoardTouchArea, GameView, TutorialMessage, GameBackgroundView, SingingBuzzling, SingingBuzzlings, SingTest,
            SpecialContinueConfig, SpecialContinueManager>();
  types.Add<BoosterAnimation, ColorDestroyerBooster, PiecePainterBooster, PowerPiecesBooster, PowerPieceFreeBooster,
            RadiusDestroyerBooster, ExtraMovesBooster, ExtraMovesFreeBooster>();
}

}  // namespace tobrin::level
