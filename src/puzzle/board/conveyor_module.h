#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "base/routine.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::puzzle {

class GameBoard;

// Finds a board's belts, and moves what lies on them by one cell after each move.
class ConveyorModule {
 public:
  void LevelBegin(const Ref<GameBoard>& gameBoard);
  Routine MoveConveyorBelts() const;

  // Where a belt cell hands its contents: its portal's target, else its neighbour in its direction. None off the board.
  Ref<Hex> GetNextConveyorHex(const Ref<Hex>& cell) const;
  // The side through which contents come out of a portal into the cell.
  static Direction GetFreeEnteringDirection(const Hex& target);
  // A portal's crossing in local positions: out past the source's edge towards `moveOutDir`, shrinking, then in from
  // `moveInDir` to the destination, growing back.
  static Routine MoveTransformAcrossBoard(Ref<SceneObject> transform, Vec3 srcPos, Vec3 destPos, Vec3 moveOutDir,
                                          Vec3 moveInDir);
  // The same between two cells: out over the source's belt direction, in over the destination's free side.
  static Routine MoveTransformAcrossBoard(Ref<SceneObject> transform, Ref<Hex> srcCell, Ref<Hex> destCell,
                                          bool modifiedDepth, float depthForMovement);
  const std::vector<Cells>& Groups() const { return groups; }

 private:
  bool IsStartCell(const Ref<Hex>& cell) const;
  bool InAnyBelt(const Ref<Hex>& cell) const;
  Routine MoveConveyorBelt(Cells conveyerCells) const;

  Ref<GameBoard> board;
  // Each open belt in the order of travel, then all closed loops as one. A group moves or is blocked as a whole.
  std::vector<Cells> groups;
  OrderedMap<Ref<Hex>, Ref<Hex>> loopPortals;
};

}  // namespace tobrin::puzzle
