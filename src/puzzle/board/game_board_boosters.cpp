// What the boosters do on the board; the session decides when, and waits for these.
#include "boot/fibers/fiber_helper.h"
#include "engine/input/input.h"
#include "engine/scene/scene_object.h"
#include "puzzle/board/game_board.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/power_piece.h"
#include "ui/input/ui_camera.h"

namespace tobrin::puzzle {

using namespace FiberHelper;

// One untrapped normal piece is enough.
bool GameBoard::IsPossibleToPlaceBooster() const {
  return std::ranges::any_of(
      boardCells, [](const Ref<Hex>& cell) { return cell->HasPieceOfType(PieceType::Normal) && !cell->Trapped(); });
}

// Runs once a frame until a usable cell is pressed or the flag is cleared. During a tutorial step
// clearing the flag does not end the loop, so the player still has to press a cell.
Routine GameBoard::WaitForSelectingCellToBomb(EnumeratorResult<Ref<Hex>> selection) {
  IsSelectingCellToBomb = true;
  Ref<Hex> picked;
  while (IsSelectingCellToBomb || gameBoardTutorial.IsCurrentTutorialStep()) {
    if (Input::GetMouseButtonDown(0)) {
      // Unknown means no colour filter, so the nearest cell within half a cell size counts,
      // whatever it holds.
      const Ref<Hex> cell = GetHexAtScreenPos(Input::MousePosition(), PieceColor::Unknown, 0.5f);
      if (cell && !cell->Disabled() && !cell->Masked()) {
        picked = cell;
        break;
      }
    }
    co_yield kNextFrame;
  }
  // The flag is read again because it may have been cleared during a tutorial step. A press then
  // ends the wait, but its cell is not reported.
  if (IsSelectingCellToBomb && picked) selection.Set(picked);
  IsSelectingCellToBomb = false;
  // Masks are lifted however the wait ended, cancelled or not.
  for (const Ref<Hex>& cell : boardCells) cell->SetMasked(false);
}

// Earlier hits are wiped first, so that only the blast is left in the hit states. Nothing is
// removed here; the caller resolves the hits.
void GameBoard::RadiusRemoval(const Ref<Hex>& hex) {
  ResetHitStates();
  // The blast has no colour of its own: a colour destroyer that it sets off takes one from the board.
  const HitInfo blast{.cause = HitCause::Cascade};
  for (const Ref<Hex>& neighboor : hex->GetActiveNeighboors()) neighboor->CalculateHitState(blast);
  hex->CalculateHitState(blast);
}

// The bomb piece is only for show: it is placed over the cell without being in it, and is gone
// before the hits are worked out.
Routine GameBoard::DetonateBomberBee(Ref<Hex> hex) {
  const Ref<Piece> bee = SpawnPiece(PieceType::BombRadiusDestroyer, PieceColor::Unknown);
  bee->Owner().SetPosition(hex->Position());
  co_yield bee->AnimateRemoval();
  DespawnPiece(bee);
  RadiusRemoval(hex);
  // A move of its own: what the last chain did is not counted again.
  turnState = {};
  // The chain is empty, as the hits come from RadiusRemoval; passing false for resetHitStates
  // keeps them.
  co_yield ResolveAfterInteraction({}, false, true);
  // Left set, the hits would be cleared and scored again by whatever resolves next.
  ResetHitStates();
  CheckForDeadBoard();
}

// Reads the last hit of the UI camera, so it is meant to be asked right after a press. Without a
// backdrop the answer is no.
bool GameBoard::PointedToBlackness() const {
  const Ref<SceneObject> backdrop = host->BoosterMessageBackground();
  return backdrop && UICamera::lastHit.object == backdrop;
}

// The callback runs on each press: a press beside the backdrop reports false and the wait goes on,
// one on it reports true and ends the wait. Clearing the flag from outside ends it with no further
// call.
Routine GameBoard::WaitForUserAcceptance(Answer callback) {
  IsDecidingForExtraMoves = true;
  while (IsDecidingForExtraMoves || gameBoardTutorial.IsCurrentTutorialStep()) {
    if (Input::GetMouseButtonDown(0)) {
      const bool accepted = PointedToBlackness();
      if (callback) callback(accepted);
      if (accepted) break;
    }
    co_yield kNextFrame;
  }
  IsDecidingForExtraMoves = false;
}

// Without a suitable cell it ends at once, and the callback is not run.
Routine GameBoard::ActivateColorDestroyer(CellAnimation callback) {
  const Ref<Hex> cell = FindRandomCellWithUntrappedLarva();
  if (!cell) co_return;
  if (callback) {
    co_yield callback(cell);
  } else {
    co_yield kNextFrame;
  }
  // The piece is looked up again, since the callback may have taken it away. The cell is emptied
  // separately, because DespawnPiece leaves that to its caller.
  if (cell->piece) DespawnPiece(cell->piece);
  cell->MarkAsEmpty();
  SpawnPieceAt(cell, PieceType::ColorDestroyer, PieceColor::Red, Direction::Up)->Owner().SetLocalScale({1, 1, 1});
}

Routine GameBoard::ActivatePowerPiecesBooster(int numBees, CellAnimation callback) {
  for (int n = 0; n < numBees; ++n) {
    const Ref<Hex> cell = FindRandomCellWithUntrappedLarva();
    if (!cell) continue;
    // The colour is read before the animation, after which the piece may be gone; the power piece
    // inherits it.
    const PieceColor color = cell->piece->GetPieceColor();
    if (callback) co_yield callback(cell);
    if (cell->piece) DespawnPiece(cell->piece);
    cell->MarkAsEmpty();
    SpawnPieceAt(cell, PieceType::PowerPiece, color, Direction::Up)->Owner().SetLocalScale({1, 1, 1});
  }
}

// Goes by board order: the first paintable colour is replaced by the next different one. With red,
// green, red, blue, both red pieces turn green and the blue one stays.
Routine GameBoard::ActivatePiecePainter(PaintAnimation callback, Answer wasBoosterUsed) {
  std::optional<PieceColor> replaced, used;
  Cells toPaint;
  for (const Ref<Hex>& cell : boardCells) {
    const Ref<Piece>& piece = cell->piece;
    if (!piece || !(piece->Type == PieceType::Normal || piece->Type == PieceType::FrozenPiece ||
                    piece->Type == PieceType::TimeBomb || piece->Type == PieceType::PowerPiece)) {
      continue;
    }
    const PieceColor color = piece->GetPieceColor();
    if (!replaced) replaced = color;
    if (color == *replaced) {
      toPaint.push_back(cell);
    } else if (!used) {
      used = color;
    }
  }
  // With no paintable piece, or all of one colour, there is nothing to paint with, so the booster
  // is reported as unused.
  if (!used) {
    if (wasBoosterUsed) wasBoosterUsed(false);
    co_return;
  }
  co_yield Wait(0.1f);
  if (wasBoosterUsed) wasBoosterUsed(true);
  for (const Ref<Hex>& cell : toPaint) {
    if (callback) co_yield callback(cell, *used);
    // The animation may have emptied the cell.
    if (!cell->piece) continue;
    cell->piece->SetPieceColor(*used);
    cell->piece->SetSelected(false);
  }
}

// Without a power piece on the board the booster is reported as unused and nothing changes.
Routine GameBoard::ActivateRotatorBee(CellAnimation callback, Answer wasBoosterUsed) {
  const Cells powers = GetCellsWithPieceType(PieceType::PowerPiece);
  if (powers.empty()) {
    if (wasBoosterUsed) wasBoosterUsed(false);
    co_return;
  }
  co_yield Wait(0.1f);
  // All power pieces light up together, then each loses its highlight as its own turn ends.
  for (const Ref<Hex>& cell : powers) cell->piece->SetSelected(true);
  if (wasBoosterUsed) wasBoosterUsed(true);
  for (const Ref<Hex>& cell : powers) {
    if (callback) co_yield callback(cell);
    if (!cell->piece) continue;
    if (const Ref<PowerPiece> power = cell->piece->Owner().GetComponent<PowerPiece>()) power->SetCanBeRotated(true);
    cell->piece->SetSelected(false);
  }
}

}  // namespace tobrin::puzzle
