// What the hits of a move take off the board, and what they earn.
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/fill_spot.h"

namespace tobrin::puzzle {

using namespace FiberHelper;

// Turns the hit states of the cells into removals, points and effects. ResolvePieces has the hits
// computed, then runs one ResolveClearingCell for each marked cell in parallel, and each of those
// ends in HandleHoney. These routines share numCellCleared, which steps up with each pop of the
// chain, and the live hitState of their cell. CollectDropPieces stands apart: it takes drop pieces
// off the lowest cells and lets PerformDropPieceRoutine refill the board after each one.
Routine GameBoard::ResolvePieces(Cells chain, bool activatePowersAsGroup, bool resetHitStates) {
  numCellCleared = 0;
  GameEventManager& events = GameEventManager::Instance();
  if (activatePowersAsGroup) {
    if (GetActivePowerPiecesCountInChain(chain) > 1) events.Emit(GameEventType::ConnectedPowerPieces);
    CalculateAllHitsFromChain(chain, false);
  } else {
    CalculateAllHitsFromPowerBees(chain);
  }
  // Noted before the clearing, because the cell may be empty by the time SpawnTurnPoints places
  // its label. An empty chain leaves no position here, and the label then goes to the board's own
  // position.
  lastPieceInChain = {};
  if (!chain.empty()) {
    const Ref<Hex>& last = chain.back();
    lastPieceInChain.position = last->Position();
    if (last->piece) {
      lastPieceInChain.type = last->piece->Type;
      lastPieceInChain.color = last->piece->GetPieceColor();
    }
  }
  std::vector<Routine> clearing;
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->hitState.NeedResolving()) continue;
    if (activatePowersAsGroup && cell->hitState.cause == HitCause::Cascade &&
        cell->HasPieceOfType(PieceType::PowerPiece)) {
      events.Emit(GameEventType::PowerPieceHitPowerPiece);
    }
    clearing.push_back(ResolveClearingCell(cell, true));
  }
  co_yield RunParallel(std::move(clearing));
  // The routines read the live hit state up to their last step, HandleHoney, so it can be wiped
  // only once they have all ended.
  if (resetHitStates) ResetHitStates();
}

Routine GameBoard::ResolveClearingCell(Ref<Hex> cell, bool awardPoints) {
  // The decisions below use this copy, but the points are read from the cell itself further down,
  // because removing a spider, golem or slug raises cell->hitState.points in between.
  const Hex::HitState hitState = cell->hitState;
  // A timing of 4 gives a wait of 0.2, so the hits run along the chain instead of landing all at
  // once.
  if (hitState.timing > 0) co_yield Wait(0.05f * static_cast<float>(hitState.timing));
  if (hitState.hasBeenHit && cell->piece && !IsSlugAtPiece(cell->piece)) cell->piece->AnimateHitState();
  if (hitState.cause == HitCause::DragChain) {
    // Each pop of the chain a little higher than the one before.
    PlaySound(&SoundDatabase::foodPop, 0.8f + 0.05f * static_cast<float>(numCellCleared));
    ++numCellCleared;
  }
  if (hitState.hasBeenHit && cell->piece) {
    TryToRemoveSpider(cell);
    TryToRemoveGolem(cell);
    // Held here because the cell lets go of the piece before its animation runs, and DespawnPiece
    // still needs it afterwards.
    const Ref<Piece> piece = cell->piece;
    if (piece->CanBeRemoved(hitState.cause) && !cell->Trapped() && hitState.shouldBeCleared) {
      GameEventManager::Instance().Emit(GameEventType::ClearedPiece, ClearedPieceArgs{piece, hitState.cause});
      turnState.AddRemovedPiece(piece->Type);
      // The cell is free from here on, so that no one else finds the piece in it while it vanishes.
      cell->MarkAsEmpty();
      co_yield piece->AnimateRemoval();
      DespawnPiece(piece);
    } else if (piece->Type == PieceType::FrozenPiece) {
      GameEventManager::Instance().Emit(GameEventType::HitPiece, piece);
    }
  }
  // The slug comes before the trap is lifted: TryToRemoveSlug traps the cell that the slug was on,
  // and SetTrapped(false) below undoes that when the hit removes traps.
  if ((hitState.hasBeenHit && cell->piece) || hitState.removeTrap) TryToRemoveSlug(cell);
  if (cell->hitState.points > 0 && awardPoints) GivePoints(cell->hitState.points);
  if (hitState.removeTrap) {
    cell->SetTrapped(false);
    EffectManager::SpawnCoffeeBlast(cell->Position(), Owner().Layer());
  }
  co_yield RunParallel(HandleHoney(cell), Wait(0.4f));
}

Routine GameBoard::HandleHoney(Ref<Hex> cell) {
  // A hit takes one layer. With an amount of 2, the first hit leaves 1 and ends after the blast;
  // the second reaches 0 and goes on to the objective and the event.
  if (cell->HoneyAmount() <= 0 || !cell->hitState.removeHoney) co_return;
  // A piece in the cell shields the honey, unless this cause can hit it and it is of the kind that
  // stays in place.
  if (cell->piece && !(cell->piece->CanBeHit(cell->hitState.cause) && !cell->piece->Removable())) co_return;
  cell->SetHoneyAmount(cell->HoneyAmount() - 1);
  EffectManager::SpawnWaffleBlast(cell->Position(), Owner().Layer());
  if (cell->HoneyAmount() > 0) co_return;
  if (level->goalType == GoalType::RemoveWaffles) {
    co_yield host->AnimateCollectedObjective(CollectedObjectiveAnimationType::Waffle, cell->Position());
  }
  GameEventManager::Instance().Emit(GameEventType::RemovedWaffle);
}

bool GameBoard::IsDropPiecePickupTarget(const Hex& cell) const {
  return !cell.GetActiveNeighboor(Direction::Down) && !cell.GetActiveNeighboor(Direction::DownLeft) &&
         !cell.GetActiveNeighboor(Direction::DownRight) && !cell.NoJarCollect;
}

Routine GameBoard::CollectDropPieces() {
  // The search starts afresh after each collected piece, because the drop at the end of the loop
  // moves pieces and may bring another one down to a lowest cell.
  for (;;) {
    const auto found = std::ranges::find_if(boardCells, [&](const Ref<Hex>& cell) {
      return cell->HasPieceOfType(PieceType::DropPiece) && !cell->Trapped() && IsDropPiecePickupTarget(*cell);
    });
    if (found == boardCells.end()) co_return;
    const Ref<Hex> cell = *found;
    const Ref<Piece> piece = cell->piece;
    PlaySound(&SoundDatabase::collectDropPiece);
    EffectManager::SpawnFlowerExplosion(cell->Position(), Owner().Layer());
    EffectManager::SpawnDriftingLabel(piece->Owner().Position() - Vec3(0, 0, 5), Owner().Layer(),
                                      GameConstants::kPointsForDropPiece, PieceColor::Unknown, PieceType::Unknown);
    GivePoints(GameConstants::kPointsForDropPiece);
    // A flying copy takes its place on the way to the counter.
    piece->Owner().SetLocalScale({0, 0, 0});
    co_yield host->AnimateCollectedObjective(CollectedObjectiveAnimationType::Casserole, cell->Position());
    GameEventManager::Instance().Emit(GameEventType::ClearedPiece, ClearedPieceArgs{piece, cell->hitState.cause});
    turnState.AddRemovedPiece(PieceType::DropPiece);
    cell->MarkAsEmpty();
    co_yield piece->AnimateRemoval();
    DespawnPiece(piece);
    co_yield PerformDropPieceRoutine(true);
  }
}

}  // namespace tobrin::puzzle
