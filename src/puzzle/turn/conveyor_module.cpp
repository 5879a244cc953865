/*
 * Sorts the board's cells into belt groups when a level begins, then shifts the contents of each
 * group by one cell per call to MoveConveyorBelts. LevelBegin fills the loop links first and the
 * groups second, and the later moves read both. Each group's routine lifts everything off its
 * cells before it sets anything down, and the animations then run side by side.
 */
#include "puzzle/turn/conveyor_module.h"

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/pieces/monsters.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

namespace {

constexpr float kBeltMoveSeconds = 0.3f;

bool IsBelt(const Ref<Hex>& cell) { return cell && !cell->Disabled() && cell->IsConveyerBelt(); }

Vec3 Ahead(const Hex& cell, Direction dir) {
  const Vec2 step = ToDirVector(dir) * GameBoard::kCellSize;
  return cell.LocalPosition() + Vec3(step, 0);
}

Routine RideOffTheBoard(Ref<GameBoard> board, Ref<Piece> piece, Vec3 from, Vec3 to) {
  co_yield MoveLocalTransform(Ref<SceneObject>(&piece->Owner()), from, to, {}, kBeltMoveSeconds);
  // The events carry the piece, so they go out before it is despawned.
  if (piece->Type == PieceType::JumperMonster) {
    GameEventManager::Instance().Emit(GameEventType::RemovedJumperMonster, piece);
    GameEventManager::Instance().Emit(GameEventType::ClearedPiece, ClearedPieceArgs{piece, HitCause::None});
  }
  if (board) board->DespawnPiece(piece);
}

}  // namespace

void ConveyorModule::LevelBegin(const Ref<GameBoard>& gameBoard) {
  board = gameBoard;
  groups.clear();
  loopPortals.Clear();
  const Cells& cells = board->BoardCells();
  for (const Ref<Hex>& cell : cells) {
    // conveyorLoop is an index into the board's cells. With 81 cells, 0 to 80 make a link, while
    // -1 and 81 do not.
    if (IsBelt(cell) && cell->conveyorLoop >= 0 && cell->conveyorLoop < static_cast<int>(cells.size())) {
      loopPortals.Set(cell, cells[static_cast<size_t>(cell->conveyorLoop)]);
    }
  }
  for (const Ref<Hex>& cell : cells) {
    if (!IsStartCell(cell) || InAnyBelt(cell)) continue;
    Cells belt;
    // The walk ends at a cell that is no belt or is missing, or at one already collected. The last
    // check keeps a belt that runs back into itself from being walked forever.
    for (Ref<Hex> at = cell; IsBelt(at) && std::ranges::find(belt, at) == belt.end(); at = GetNextConveyorHex(at)) {
      belt.push_back(at);
    }
    groups.push_back(std::move(belt));
  }
  Cells closed;
  // A ring has no start cell, since each of its cells is fed by another, so it is still unclaimed
  // here. Plain cells land in this group too, and MoveConveyorBelt skips them.
  for (const Ref<Hex>& cell : cells) {
    if (!InAnyBelt(cell)) closed.push_back(cell);
  }
  groups.push_back(std::move(closed));
}

bool ConveyorModule::InAnyBelt(const Ref<Hex>& cell) const {
  return std::ranges::any_of(groups, [&](const Cells& belt) { return std::ranges::find(belt, cell) != belt.end(); });
}

bool ConveyorModule::IsStartCell(const Ref<Hex>& cell) const {
  if (!IsBelt(cell)) return false;
  for (const Direction dir : kAllDirections) {
    const Ref<Hex> neighboor = cell->GetNeighboor(dir, true);
    // The neighbour in direction dir flows into this cell when it points the opposite way, so the
    // belt starts further back.
    if (neighboor && neighboor->IsConveyerBelt() && neighboor->direction == Opposite(dir)) return false;
  }
  // The target of a loop link is fed from the link's source, which need not be a neighbour.
  return std::ranges::none_of(loopPortals.Values(), [&](const Ref<Hex>& target) { return target == cell; });
}

Ref<Hex> ConveyorModule::GetNextConveyorHex(const Ref<Hex>& cell) const {
  // A loop link takes precedence over the neighbour that the cell points at.
  if (const Ref<Hex>* target = loopPortals.Find(cell)) return *target;
  return cell->GetActiveNeighboor(cell->direction);
}

// Picks the first side without a neighbour, in the order of kAllDirections. When all sides are
// taken, it falls back to the target's own direction shifted by 2.
Direction ConveyorModule::GetFreeEnteringDirection(const Hex& target) {
  for (const Direction dir : kAllDirections) {
    if (!target.GetNeighboor(dir, false)) return dir;
  }
  return Shift(target.direction, 2);
}

Routine ConveyorModule::MoveConveyorBelts() const {
  if (!board) co_return;
  std::vector<Routine> moves;
  for (const Cells& group : groups) moves.push_back(MoveConveyorBelt(group));
  co_yield RunParallel(std::move(moves));
}

// The cells are taken by value, so the coroutine keeps its own copy while it is suspended.
Routine ConveyorModule::MoveConveyorBelt(Cells conveyerCells) const {
  struct Monster {
    Ref<Piece> piece;
    Ref<Hex> cell;
  };
  // The cells are noted before anything moves, because CurrentCell is rewritten below. Matching
  // against the live value would find a monster again on its new cell and carry it along a second
  // time.
  std::vector<Monster> monsters;
  const auto snapshot = [&](const auto& list) {
    for (const auto& monster : list) monsters.push_back({monster, monster->CurrentCell});
  };
  snapshot(board->allJumperMonsters);
  snapshot(board->allCoffees);
  snapshot(board->allDestroyerMonsters);

  for (const Ref<Hex>& cell : conveyerCells) {
    if (!cell->IsConveyerBelt()) continue;
    const Ref<Hex> ahead = cell->GetActiveNeighboor(cell->direction);
    // One occupied plain cell ahead holds back the whole group, and nothing has been lifted yet at
    // this point.
    if (ahead && !ahead->IsConveyerBelt() && ahead->piece) co_return;  // the way out is taken
  }
  struct Lifted {
    Ref<Hex> source, dest;
    Ref<Piece> piece;
    int honey;
    bool trapped;
  };
  std::vector<Lifted> lifted;
  // Lifting everything first keeps pieces from overwriting each other. With A leading to B and B
  // to A, writing A's piece into B at once would lose B's piece.
  for (const Ref<Hex>& cell : conveyerCells) {
    if (!cell->IsConveyerBelt()) continue;
    lifted.push_back({cell, GetNextConveyorHex(cell), cell->piece, cell->HoneyAmount(), cell->Trapped()});
    cell->SetHoneyAmount(0);
    cell->SetTrapped(false);
    cell->piece = nullptr;
  }
  if (!lifted.empty()) PlaySound(&SoundDatabase::ConveyorMove);
  std::vector<Routine> animations;
  for (const Lifted& move : lifted) {
    const Vec3 exit = Ahead(*move.source, move.source->direction);
    if (move.piece) {
      const Vec3 from = move.source->LocalPosition();
      if (move.dest) {
        move.dest->piece = move.piece;
        animations.push_back(MoveLocalTransform(Ref<SceneObject>(&move.piece->Owner()), {from.x, from.y, 2},
                                                move.dest->LocalPosition(), {}, kBeltMoveSeconds));
      } else {
        animations.push_back(RideOffTheBoard(board, move.piece, {from.x, from.y, 2}, {exit.x, exit.y, 2}));
      }
      for (const Monster& monster : monsters) {
        if (monster.cell != move.source) continue;
        if (const Ref<puzzle::Monster> standing = monster.piece->Owner().GetComponent<puzzle::Monster>()) {
          standing->CurrentCell = move.dest;
        }
        if (!move.dest) animations.push_back(RideOffTheBoard(board, monster.piece, from, exit));
      }
    }
    // Honey and traps travel even from a cell without a piece. Where the belt leaves the board
    // they are dropped.
    if (move.dest) {
      move.dest->SetHoneyAmount(move.honey);
      if (move.dest->HoneyAmount() > 0) move.dest->ShowHoney();
      move.dest->SetTrapped(move.trapped);
    }
  }
  co_yield RunParallel(std::move(animations));
}

}  // namespace tobrin::puzzle
