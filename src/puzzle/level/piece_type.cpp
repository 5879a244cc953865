/*
 * Gives the piece types and colours the names under which type descriptions know them.
 */
#include "puzzle/level/piece_type.h"

#include "base/type_builder.h"

namespace tobrin::puzzle {

// Names are paired with enumerators explicitly, so the order of this list need not follow the
// enum.
void Describe(TypeBuilder<PieceType>& type) {
  using enum PieceType;
  type.Values({
      {"Unknown", Unknown},
      {"Normal", Normal},
      {"PowerPiece", PowerPiece},
      {"DropPiece", DropPiece},
      {"Obstacle", Obstacle},
      {"JumperMonsterObstacle", JumperMonsterObstacle},
      {"ColorDestroyer", ColorDestroyer},
      {"BombRadiusDestroyer", BombRadiusDestroyer},
      {"TimeBomb", TimeBomb},
      {"FrozenPiece", FrozenPiece},
      {"JumperMonster", JumperMonster},
      {"Present", Present},
      {"Coffee", Coffee},
      {"UNUSED_ExtraMove", UNUSED_ExtraMove},
      {"Muffin", Muffin},
      {"StompMonster", StompMonster},
      {"StompMonsterObstacle", StompMonsterObstacle},
      {"Fridge", Fridge},
  });
}

// Unknown is 5 here but 0 in PieceType, and a colour must stay below 10 to fit the last digit of a
// piece id.
void Describe(TypeBuilder<PieceColor>& type) {
  using enum PieceColor;
  type.Values(
      {{"Red", Red}, {"Green", Green}, {"Blue", Blue}, {"Yellow", Yellow}, {"Pink", Pink}, {"Unknown", Unknown}});
}

}  // namespace tobrin::puzzle
