/*
 * Splits the board's cells into belts when a level begins, then moves the contents of the belt
 * cells on by one cell per step. LevelBegin has to run first, as it fills the groups and portals
 * that the other methods read. A step lifts the contents of a whole group, writes them to the
 * receiving cells and then plays the animations together, so the board's data is already up to
 * date while the pieces still slide. Monsters travel with the piece they stand on, and honey and
 * traps pass from cell to cell beside them.
 */
#include "puzzle/board/conveyor_module.h"

#include <array>
#include <optional>

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/scene_object.h"
#include "platform/database/database.h"
#include "puzzle/board/game_board.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/pieces/monsters.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

namespace {

bool IsBelt(const Ref<Hex>& cell) { return cell && !cell->Disabled() && cell->IsConveyerBelt(); }

const AnimationCurve& Curve(AnimationCurve platform::CurvesDatabase::* curve) {
  // Stands in while the database is not loaded. It is static because the function returns a
  // reference.
  static const AnimationCurve straight;
  return GameDatabaseLoaded() ? platform::Database::Curves().*curve : straight;
}

Vec3 WithDepth(Vec3 at, float depth) { return {at.x, at.y, depth}; }

// One cell further from `at` towards `dir`.
Vec3 OneCellOn(Vec3 at, Direction dir) { return at + Vec3(ToDirVector(dir) * GameBoard::kCellSize, 0); }

// Slides a piece one step along its belt; what slides off the board's edge is gone.
Routine AnimatePieceOnConveyerBelt(Ref<GameBoard> board, Ref<Piece> piece, Vec3 from, Vec3 to, bool atEdge) {
  co_yield MoveLocalTransform(
      Ref<SceneObject>(&piece->Owner()), from, to,
      Curve(atEdge ? &platform::CurvesDatabase::conveyorBeltExit : &platform::CurvesDatabase::conveyerBeltMove), 0);
  if (!atEdge) co_return;
  if (piece->Type == PieceType::JumperMonster) {
    // Both events go out while the piece is still on the board's lists; DespawnPiece below takes
    // it off them.
    GameEventManager::Instance().Emit(GameEventType::RemovedJumperMonster, piece);
    GameEventManager::Instance().Emit(GameEventType::ClearedPiece, ClearedPieceArgs{piece, HitCause::None});
  }
  if (board) board->DespawnPiece(piece);
}

// Brings the depth back to `depth` towards the end of a portal's entrance.
Routine BlendDepthTowards(Ref<SceneObject> transform, float depth) {
  // Each frame closes the share t of the gap to `depth`, starting from the depth the transform has
  // at that moment. From 2 towards -1, t = 0.5 gives 0.5, and t = 1 lands on -1.
  co_yield Animate(0, Curve(&platform::CurvesDatabase::conveyorZModifier), [transform, depth](float t) {
    if (!transform) return;
    const Vec3 at = transform->LocalPosition();
    transform->SetLocalPosition({at.x, at.y, at.z + (depth - at.z) * t});
  });
}

// A waffle or goo follows its piece: from where the source cell shows it now, before anything of this step has moved,
// to the middle of the cell that receives it. Through a portal it crosses as the piece does, at `portalDepth` when
// there is one. The places are taken at once: the source's own overlay may start moving first, as the receiver of the
// cell before it.
Routine SlideOverlay(const Hex& source, const Hex& dest, const Ref<SceneObject>& from, const Ref<SceneObject>& overlay,
                     bool portal, std::optional<float> portalDepth) {
  // This function is no coroutine, so the positions below are read during the call and not when
  // the animation starts. With either object missing there is nothing to slide, and the routine is
  // empty.
  if (!from || !overlay) return {};
  const float depth = portal && portalDepth ? *portalDepth : from->LocalPosition().z;
  // The overlay's place is relative to the receiving cell, so the source's world position is
  // converted into that cell's space, where the middle is (0, 0).
  const Vec3 start = WithDepth(dest.Owner().InverseTransformPoint(from->Position()), depth);
  const Vec3 end(0, 0, depth);
  if (!portal) return MoveLocalTransform(overlay, start, end, Curve(&platform::CurvesDatabase::conveyerBeltMove), 0);
  // Honey passes no depth and crosses at -1. Goo passes -1.2, which then serves for its start and
  // end as well.
  const float crossing = portalDepth.value_or(-1);
  const Vec3 out = WithDepth(OneCellOn(start, source.direction), crossing);
  const Vec3 in =
      WithDepth(OneCellOn(overlay->LocalPosition(), ConveyorModule::GetFreeEnteringDirection(dest)), crossing);
  return ConveyorModule::MoveTransformAcrossBoard(overlay, start, end, out, in);
}

Ref<SceneObject> OwnerOf(const Ref<UISprite>& sprite) { return sprite ? Ref<SceneObject>(&sprite->Owner()) : nullptr; }

}  // namespace

void ConveyorModule::LevelBegin(const Ref<GameBoard>& gameBoard) {
  board = gameBoard;
  groups.clear();
  loopPortals.Clear();
  const Cells& cells = board->BoardCells();
  for (const Ref<Hex>& cell : cells) {
    // conveyorLoop is the index of the cell that a portal leads to. A value outside the board,
    // such as -1, means no portal.
    if (IsBelt(cell) && cell->conveyorLoop >= 0 && cell->conveyorLoop < static_cast<int>(cells.size())) {
      loopPortals.Set(cell, cells[static_cast<size_t>(cell->conveyorLoop)]);
    }
  }
  // The portals must be complete by now: IsStartCell rejects their targets, and GetNextConveyorHex
  // follows them.
  for (const Ref<Hex>& cell : cells) {
    if (!IsStartCell(cell) || InAnyBelt(cell)) continue;
    Cells belt;
    // Ends where the belt does, or at a cell it has met before; without that second test a belt
    // that runs back into itself would be followed for ever.
    for (Ref<Hex> at = cell; IsBelt(at) && std::ranges::find(belt, at) == belt.end(); at = GetNextConveyorHex(at)) {
      belt.push_back(at);
    }
    groups.push_back(std::move(belt));
  }
  // Whatever no open belt has claimed: the closed loops, but also the cells that are no belt,
  // which MoveConveyorBelt skips. The group is added even when it is empty.
  Cells closed;
  for (const Ref<Hex>& cell : cells) {
    if (!InAnyBelt(cell)) closed.push_back(cell);
  }
  groups.push_back(std::move(closed));
  for (const auto& [portal, target] : loopPortals) {
    portal->ShowPortalEntrance(portal->direction);
    target->ShowPortalExit(GetFreeEnteringDirection(*target));
  }
}

bool ConveyorModule::InAnyBelt(const Ref<Hex>& cell) const {
  return std::ranges::any_of(groups, [&](const Cells& belt) { return std::ranges::find(belt, cell) != belt.end(); });
}

// A belt starts where no neighbouring belt cell points at the cell and no portal leads to it. With
// dir Up, for example, a neighbour that runs the opposite way feeds this cell. A closed loop has
// no start, since each of its cells is fed by another.
bool ConveyorModule::IsStartCell(const Ref<Hex>& cell) const {
  if (!IsBelt(cell)) return false;
  for (const Direction dir : kAllDirections) {
    const Ref<Hex> neighboor = cell->GetNeighboor(dir, true);
    if (neighboor && neighboor->IsConveyerBelt() && neighboor->direction == Opposite(dir)) return false;
  }
  return std::ranges::none_of(loopPortals.Values(), [&](const Ref<Hex>& target) { return target == cell; });
}

Ref<Hex> ConveyorModule::GetNextConveyorHex(const Ref<Hex>& cell) const {
  if (const Ref<Hex>* target = loopPortals.Find(cell)) return *target;
  return cell->GetActiveNeighboor(cell->direction);
}

// Takes the first side without a neighbour in the order of kAllDirections, so a corner cell with
// several free sides gives the same answer each time. A cell with neighbours all round falls back
// to its own direction shifted by two.
Direction ConveyorModule::GetFreeEnteringDirection(const Hex& target) {
  for (const Direction dir : kAllDirections) {
    if (!target.GetNeighboor(dir, false)) return dir;
  }
  return Shift(target.direction, 2);
}

Routine ConveyorModule::MoveConveyorBelts() const {
  if (!board) co_return;
  std::vector<Routine> moves;
  // A blocked group ends its routine early and does not hold up the others.
  for (const Cells& group : groups) moves.push_back(MoveConveyorBelt(group));
  co_yield RunParallel(std::move(moves));
}

Routine ConveyorModule::MoveTransformAcrossBoard(Ref<SceneObject> transform, Vec3 srcPos, Vec3 destPos, Vec3 moveOutDir,
                                                 Vec3 moveInDir) {
  if (!transform) co_return;
  // Scale and depth are read before the first half changes them, to be restored in the second.
  // Despite their names, moveOutDir and moveInDir are positions: callers pass points one cell
  // beyond the edge.
  const Vec3 scale = transform->LocalScale();
  const float depth = transform->LocalPosition().z;
  const AnimationCurve& exit = Curve(&platform::CurvesDatabase::conveyorBeltExit);
  // Out over the edge, shrinking, as if the portal swallowed it...
  co_yield RunParallel(
      MoveLocalTransform(transform, srcPos, {moveOutDir.x - 12, moveOutDir.y - 12, moveOutDir.z}, exit, 0),
      ScaleTransform(transform, scale, scale * 0.5f, exit, 0.35f));
  // The object may have been destroyed while the first half was running.
  if (!transform) co_return;
  // ...and in over the far cell's free side, growing back, and settling at its own depth.
  co_yield RunParallel(
      MoveLocalTransform(transform, moveInDir, destPos, Curve(&platform::CurvesDatabase::conveyorBeltEnter), 0),
      BlendDepthTowards(transform, depth),
      ScaleTransform(transform, transform->LocalScale(), scale, Curve(&platform::CurvesDatabase::conveyerBeltMove),
                     0.55f));
}

Routine ConveyorModule::MoveTransformAcrossBoard(Ref<SceneObject> transform, Ref<Hex> srcCell, Ref<Hex> destCell,
                                                 bool modifiedDepth, float depthForMovement) {
  Vec3 srcPos = srcCell->LocalPosition(), destPos = destCell->LocalPosition();
  // Only the crossing uses this depth. The overload called below reads the transform's own depth
  // first and blends back to it at the end.
  if (modifiedDepth) srcPos.z = destPos.z = depthForMovement;
  co_yield MoveTransformAcrossBoard(std::move(transform), srcPos, destPos, OneCellOn(srcPos, srcCell->direction),
                                    OneCellOn(destPos, GetFreeEnteringDirection(*destCell)));
}

Routine ConveyorModule::MoveConveyorBelt(Cells conveyerCells) const {
  // Monsters stand on a cell's piece without being it, each kind at a depth of its own.
  enum Kind { Jumper, Slug, Destroyer };
  // Indexed by Kind, so the order must match the enum. The value is subtracted from the cell's
  // depth: a jumper on a cell at 0 slides at -1.5.
  static constexpr std::array<float, 3> kLift{1.5f, 5, 5};
  struct Monster {
    Ref<Piece> piece;
    Ref<Hex> cell;
    Kind kind;
  };
  // Notes where each monster stands before the step. CurrentCell changes during the loop below, so
  // a monster moved from A to B would match again at B's turn and move twice. Despawning also
  // takes entries out of the board's own lists.
  std::vector<Monster> monsters;
  const auto snapshot = [&](const auto& list, Kind kind) {
    for (const auto& monster : list) monsters.push_back({monster, monster->CurrentCell, kind});
  };
  snapshot(board->allJumperMonsters, Jumper);
  snapshot(board->allCoffees, Slug);
  snapshot(board->allDestroyerMonsters, Destroyer);

  // Checked before anything is lifted, so a blocked group stays exactly as it was.
  for (const Ref<Hex>& cell : conveyerCells) {
    if (!cell->IsConveyerBelt()) continue;
    const Ref<Hex> ahead = cell->GetActiveNeighboor(cell->direction);
    if (ahead && !ahead->IsConveyerBelt() && ahead->piece) co_return;  // the way out is taken
  }
  struct Lifted {
    Ref<Hex> source, dest;
    Ref<Piece> piece;
    int honey;
    bool trapped;
  };
  // The whole group is emptied before anything is put down. If A handed its piece to B before B
  // was read, B's own piece would be overwritten and lost.
  std::vector<Lifted> lifted;
  for (const Ref<Hex>& cell : conveyerCells) {
    if (!cell->IsConveyerBelt()) continue;
    lifted.push_back({cell, GetNextConveyorHex(cell), cell->piece, cell->HoneyAmount(), cell->Trapped()});
    cell->SetHoneyAmount(0);
    cell->SetTrapped(false);
    cell->piece = nullptr;
  }
  // Everything rides at a depth of its own while it moves, and gets its depth back afterwards.
  std::optional<float> pieceDepth, trapDepth;
  std::array<std::optional<float>, 3> monsterDepths;
  Cells trapCells;
  if (!lifted.empty()) PlaySound(&SoundDatabase::ConveyorMove);
  std::vector<Routine> animations;
  for (const Lifted& move : lifted) {
    const bool portal = move.dest && loopPortals.Find(move.source);
    const Vec3 from = move.source->LocalPosition();
    // Without a receiving cell the piece slides one cell past the edge and is despawned there.
    const Vec3 to = move.dest ? move.dest->LocalPosition() : OneCellOn(from, move.source->direction);
    if (move.piece) {
      const Ref<SceneObject> object(&move.piece->Owner());
      // Each piece overwrites this, and the last value is given back to them all, so pieces are
      // expected to rest at one common depth.
      pieceDepth = object->LocalPosition().z;
      if (move.dest) move.dest->piece = move.piece;
      animations.push_back(
          portal ? MoveTransformAcrossBoard(object, move.source, move.dest, true, 2)
                 : AnimatePieceOnConveyerBelt(board, move.piece, WithDepth(from, 2), WithDepth(to, 2), !move.dest));
      for (const Monster& monster : monsters) {
        // Compares with the cell noted at the start, not with CurrentCell. Monsters are only
        // looked at when the cell has a piece, since they ride on it.
        if (monster.cell != move.source || !monster.piece) continue;
        const Ref<SceneObject> body(&monster.piece->Owner());
        monsterDepths.at(monster.kind) = body->LocalPosition().z;
        const Vec3 back(0, 0, -kLift.at(monster.kind));
        animations.push_back(
            portal ? MoveTransformAcrossBoard(body, move.source, move.dest, true, 1.8f)
                   : AnimatePieceOnConveyerBelt(board, monster.piece, from + back, to + back, !move.dest));
        if (const Ref<puzzle::Monster> standing = body->GetComponent<puzzle::Monster>()) {
          // Becomes null when the monster leaves the board.
          standing->CurrentCell = move.dest;
        }
      }
    }
    // Honey and trap were cleared from the source already, so past the edge they vanish with the
    // piece.
    if (!move.dest) continue;
    move.dest->SetHoneyAmount(move.honey);
    if (move.dest->HoneyAmount() > 0) move.dest->ShowHoney();
    // The source was emptied above, but the cell before it may have handed it new honey in the
    // meantime.
    if (move.source->HoneyAmount() > 0) move.source->ShowHoney();
    if (move.honey > 0) {
      animations.push_back(SlideOverlay(*move.source, *move.dest, move.source->honey, move.dest->honey, portal, {}));
    }
    move.dest->SetTrapped(move.trapped);
    // The sprite belongs to the receiving cell. It is shown over the source first and slides home
    // from there.
    if (const Ref<SceneObject> goo = OwnerOf(move.dest->trappedSprite); move.trapped && goo) {
      trapDepth = goo->LocalPosition().z;
      trapCells.push_back(move.dest);
      animations.push_back(
          SlideOverlay(*move.source, *move.dest, OwnerOf(move.source->trappedSprite), goo, portal, -1.2f));
    }
  }
  co_yield RunParallel(std::move(animations));

  for (const Lifted& move : lifted) {
    // The cell may have lost or changed its piece during the wait; only a piece that is still in
    // its place gets its depth back.
    if (pieceDepth && move.piece && move.dest && move.dest->piece == move.piece) {
      const Vec3 at = move.piece->Owner().LocalPosition();
      move.piece->Owner().SetLocalPosition(WithDepth(at, *pieceDepth));
    }
  }
  for (const Monster& monster : monsters) {
    // Leaves out kinds of which none has moved, and monsters that are gone or inactive after
    // sliding off the edge.
    if (!monsterDepths.at(monster.kind) || !monster.piece || !monster.piece->Owner().IsActiveSelf()) continue;
    const Vec3 at = monster.piece->Owner().LocalPosition();
    monster.piece->Owner().SetLocalPosition(WithDepth(at, *monsterDepths.at(monster.kind)));
  }
  for (const Ref<Hex>& cell : trapCells) {
    if (const Ref<SceneObject> goo = OwnerOf(cell->trappedSprite); goo && trapDepth) {
      goo->SetLocalPosition(WithDepth(goo->LocalPosition(), *trapDepth));
    }
  }
}

}  // namespace tobrin::puzzle
