/*
 * Walks through a level's tutorial steps one at a time, each with a mask over the board, a chain
 * worked out from the pieces on it, and a finger that traces the chain. Applying a step clears
 * what the last one left, sets the mask, then builds the chain, which depends on that mask, and at
 * last moves the index on. The step stays current while its move resolves, so the turn can still
 * ask where a new power piece should land. Resolving a drag lifts the mask and reports completion,
 * but does not itself advance to the next step.
 */
#include "puzzle/board/game_board_tutorial.h"

#include <algorithm>

#include "puzzle/board/game_board.h"
#include "puzzle/board/tutorial_finger.h"
#include "puzzle/pieces/chain_rules.h"

namespace tobrin::puzzle {
namespace {

// A greedy path through what the step leaves open, which ends at the first muffin.
void ConstructChain(const Ref<Hex>& cell, Cells& chain) {
  // The test looks at the cell added before this one, so the muffin itself is part of the chain
  // and nothing follows it. Without a muffin the path ends where no open, compatible neighbour is
  // left. It takes the first that fits and never turns back, so the order of the neighbours
  // decides the route.
  if (!chain.empty() && chain.back()->HasPieceOfType(PieceType::Muffin)) return;
  chain.push_back(cell);
  for (const Ref<Hex>& neighboor : cell->GetActiveNeighboors()) {
    if (std::ranges::find(chain, neighboor) != chain.end() || neighboor->Masked()) continue;
    if (!AreCellsDragCompatible(cell, neighboor)) continue;
    ConstructChain(neighboor, chain);
    return;
  }
}

// A cell that is not to be played is shaded, tuft and all: only the cells of the step look as they do in play.
void SetMasked(const Ref<Hex>& cell, bool masked) {
  cell->SetMasked(masked);
  cell->SetGrassEnabled(!masked);
}

}  // namespace

GameBoardTutorial::GameBoardTutorial(const Ref<GameBoard>& gameBoard, const Ref<TutorialFinger>& tutorialFinger)
    : gameBoard(gameBoard), tutorialFinger(tutorialFinger) {}

const std::vector<TutorialStep>& GameBoardTutorial::Steps() const {
  // The function returns a reference, so the empty list must outlive the call. Without a board
  // there are thus no steps, and the tutorial counts as finished.
  static const std::vector<TutorialStep> none;
  return gameBoard ? gameBoard->GetLevel().tutorialSteps : none;
}

void GameBoardTutorial::ClearTutorialMask(bool masked) {
  for (const Ref<Hex>& cell : gameBoard->BoardCells()) SetMasked(cell, masked);
}

void GameBoardTutorial::ApplyTutorialStep() {
  if (!gameBoard) return;
  ClearTutorialMask(false);
  currentTutorialChain.clear();
  StopFinger();
  if (IsLastTutorialStep()) {
    currentTutorialStep.reset();
    return;
  }
  currentTutorialStep = Steps()[tutorialStepIndex];
  const Cells& cells = gameBoard->BoardCells();
  // A step without active cells leaves the whole board open. Otherwise everything is masked first
  // and the listed cells are opened again.
  if (!currentTutorialStep->activeCells.empty()) {
    ClearTutorialMask(true);
    for (const int index : currentTutorialStep->activeCells) SetMasked(cells.at(static_cast<size_t>(index)), false);
  }
  ShowChain();
  gameBoard->TutorialStepStarted.Raise(*currentTutorialStep);
  // Moved on only after the event, so listeners still see the index of the step being shown. The
  // old index is kept for RefreshTutorialStep.
  lastTutorialStepIndex = tutorialStepIndex++;
}

void GameBoardTutorial::RefreshTutorialStep() {
  if (tutorialStepIndex == 0) return;
  currentTutorialChain.clear();
  if (fingerPaused) return;
  StopFinger();
  currentTutorialStep = Steps()[lastTutorialStepIndex];
  ShowChain();
}

// The finger slides a little in front of the cells, from the first of the chain to its end.
void GameBoardTutorial::ShowChain() {
  // A negative start index means that the step has no chain to show: the finger stays away and
  // TutorialChainFulfilled gives false.
  if (currentTutorialStep->fingerStartIndex < 0) return;
  ConstructChain(gameBoard->BoardCells().at(static_cast<size_t>(currentTutorialStep->fingerStartIndex)),
                 currentTutorialChain);
  fingerPaused = false;
  if (!tutorialFinger) return;
  std::vector<Vec3> path;
  for (const Ref<Hex>& cell : currentTutorialChain) path.push_back(cell->Position() + Vec3(0, 0, -kFingerDistance));
  tutorialFinger->StartAnimation(std::move(path));
}

void GameBoardTutorial::StopFinger() {
  if (tutorialFinger) tutorialFinger->StopAnimation();
}

bool GameBoardTutorial::IsCurrentTutorialStep(std::optional<TutorialDismissType> dismissType) const {
  if (!currentTutorialStep) return false;
  return !dismissType || currentTutorialStep->dismissType == *dismissType;
}

// Order and extra cells do not matter: for a chain A, B, C, a drag over C, D, B, A fulfils it. An
// empty chain is never fulfilled.
bool GameBoardTutorial::TutorialChainFulfilled(const Cells& draggedCells) const {
  return !currentTutorialChain.empty() && std::ranges::all_of(currentTutorialChain, [&](const Ref<Hex>& cell) {
    return std::ranges::find(draggedCells, cell) != draggedCells.end();
  });
}

void GameBoardTutorial::OnPress(bool pressed) {
  fingerPaused = pressed;
  if (tutorialFinger) tutorialFinger->paused = pressed;
}

bool GameBoardTutorial::IsTutorialStep(const TutorialStep* step, TutorialDismissType dismissType) {
  return step && step->dismissType == dismissType;
}

void GameBoardTutorial::OnResolveDraggedChain() {
  fingerPaused = false;
  StopFinger();
  // Steps that mask nothing end here without a completion event.
  if (!currentTutorialStep || currentTutorialStep->activeCells.empty()) return;
  ClearTutorialMask(false);
  gameBoard->TutorialStepCompleted.Raise(*currentTutorialStep);
}

}  // namespace tobrin::puzzle
