#pragma once

#include "puzzle/level/level.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::puzzle {

class Piece;

// What the cells and the pieces may ask of the board that they lie on. `GameBoard` implements it; the board's own parts
// and the level screen see the whole board.
class IPieceBoard {
 public:
  virtual ~IPieceBoard() = default;

  virtual const Level& GetLevel() const = 0;
  virtual const Cells& BoardCells() const = 0;
  // In board order; for a monster, the cells that they stand on.
  virtual Cells GetCellsWithPieceType(PieceType type) const = 0;
  // Empty for a piece that lies in no cell.
  virtual Ref<Hex> FindCellWithPiece(const Ref<Piece>& piece) const = 0;
  virtual bool IsSlugAtCell(const Ref<Hex>& cell) const = 0;
  virtual bool IsSlugAtPiece(const Ref<Piece>& piece) const = 0;
  // Empty, with nothing done, for a cell that is missing, disabled or taken.
  virtual Ref<Piece> SpawnPieceAt(const Ref<Hex>& cell, PieceType type, PieceColor color, Direction dir = Direction::Up,
                                  bool hideElementsAtSpawn = false) = 0;

  // The cells of the chain that the player drags.
  virtual int DragChainLength() const = 0;
  // While the pieces enter at the start of a level.
  virtual bool IsBuildingUp() const = 0;
  // Once the level is won, when the pieces cheer and stop idling.
  virtual bool IsAfterWin() const = 0;
  // Height over width: at least 1 in portrait.
  virtual float ScreenAspect() const = 0;
};

}  // namespace tobrin::puzzle
