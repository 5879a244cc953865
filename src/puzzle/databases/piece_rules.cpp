// The rules of the piece database, which need none of its content.
#include "puzzle/databases/pieces_database.h"

namespace tobrin::puzzle {

// The piece database picks colours by this: a type not named here gets the Unknown entry, whatever
// colour it is given.
bool PiecesDatabase::PieceHasColor(PieceType type) {
  using enum PieceType;
  return type == Normal || type == Present || type == PowerPiece || type == TimeBomb;
}

PieceType PiecesDatabase::GetPowerBeeFromTypeWithSameColor(PieceType type) {
  return type == PieceType::Normal ? PieceType::PowerPiece : type;
}

bool PiecesDatabase::AreTypesDragCompatible(PieceType a, PieceType b) {
  using enum PieceType;
  const auto joker = [](PieceType type) {
    return type == Present || type == FrozenPiece || type == TimeBomb || type == BombRadiusDestroyer ||
           type == ColorDestroyer || type == Muffin;
  };
  // The order of the arguments counts for the last pair: Normal then PowerPiece passes, PowerPiece
  // then Normal does not.
  return joker(a) || joker(b) || a == b || (a == Normal && b == PowerPiece);
}

}  // namespace tobrin::puzzle
