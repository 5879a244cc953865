/*
 * Hands the piece classes to the type registry in a single call, as one step of
 * RegisterPuzzleTypes. The list is written out by hand, so a new piece class has to be added to it
 * and its header included.
 */
#include "puzzle/pieces/types.h"

#include "base/type_builder.h"
#include "puzzle/pieces/destroyers.h"
#include "puzzle/pieces/drop_piece.h"
#include "puzzle/pieces/fill_spot.h"
#include "puzzle/pieces/fridge.h"
#include "puzzle/pieces/monsters.h"
#include "puzzle/pieces/muffin.h"
#include "puzzle/pieces/obstacles.h"
#include "puzzle/pieces/power_piece.h"
#include "puzzle/pieces/time_bomb.h"

namespace tobrin::puzzle {

void RegisterPieceTypes(TypeRegistry& types) {
  types.Add<Piece, Present, PowerPiece, DropPiece, FixedPiece, Obstacle, JumperMonsterObstacle, KetchupStain, TimeBomb,
            FillSpot, Muffin, Fridge, Monster, FleeingMonster, JumperMonsterPiece, Coffee, DestroyerMonster, WildPiece,
            ColorDestroyer, WarBee>();
}

}  // namespace tobrin::puzzle
