#pragma once

#include <optional>
#include <vector>

#include "base/ref.h"
#include "core/direction.h"
#include "puzzle/level/piece_type.h"

namespace tobrin::puzzle {

class Piece;

// From weak to strong: a cell keeps the strongest of the hits that it takes in one move.
enum class HitCause { None, SplashDamage, Cascade, DragChain };

// One hit on one cell.
struct HitInfo {
  int powerbeeMultiplier = 0;  // how many cascades lie behind it
  int dragChainIndex = 0;
  int timing = 0;  // the step of the ripple in which it shows
  bool afterMath = false;
  bool preview = false;  // the finger is still down, so nothing may change for good
  HitCause cause = HitCause::None;
  std::optional<Direction> cascadeDirection;
  // The pieces that go off from this cell. Without a list, that is the cell's own.
  std::optional<std::vector<Ref<Piece>>> cascadingPieces;
  int dragChainLength = 0;
  int dragChainTrappedLength = 0;
  PieceColor dragChainColor = PieceColor::Unknown;
  PieceColor lastCascadingColor = PieceColor::Unknown;  // that of the power piece whose blast this is
  int powerPiecesInChain = 0;
};

}  // namespace tobrin::puzzle
