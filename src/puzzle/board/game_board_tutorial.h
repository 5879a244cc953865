#pragma once

#include <optional>

#include "puzzle/level/level.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::puzzle {

class GameBoard;

class TutorialFinger;

// Takes the player through a level's tutorial steps: masks the cells that are not to be played, and has a finger show
// the chain to drag. The screen shows the messages, and applies the first step.
class GameBoardTutorial {
 public:
  GameBoardTutorial() = default;
  GameBoardTutorial(const Ref<GameBoard>& gameBoard, const Ref<TutorialFinger>& tutorialFinger);

  // Shows the next step, or ends the tutorial when there is none.
  void ApplyTutorialStep();
  // After the cells have moved on the screen.
  void RefreshTutorialStep();
  void ClearTutorialMask(bool masked);

  bool HasTutorial() const { return !Steps().empty(); }
  bool IsCurrentTutorialStep(std::optional<TutorialDismissType> dismissType = {}) const;
  // Whether there is such a step and it has that type.
  static bool IsTutorialStep(const TutorialStep* step, TutorialDismissType dismissType);
  // True as soon as the last one has been applied.
  bool IsLastTutorialStep() const { return tutorialStepIndex >= Steps().size(); }
  // The chain that the step asks for, if any.
  const Cells& TutorialChain() const { return currentTutorialChain; }
  int TutorialChainCount() const { return static_cast<int>(currentTutorialChain.size()); }
  bool TutorialChainFulfilled(const Cells& draggedCells) const;
  // Where a new power piece has to land, or -1.
  int GetSpawnBeeIndex() const { return currentTutorialStep ? currentTutorialStep->spawnBeeAtIndex : -1; }

  void OnPress(bool pressed);
  void OnResolveDraggedChain();

 private:
  const std::vector<TutorialStep>& Steps() const;
  void ShowChain();
  void StopFinger();

  // How far in front of the cells the finger moves.
  static constexpr float kFingerDistance = 15;

  Ref<GameBoard> gameBoard;
  Ref<TutorialFinger> tutorialFinger;
  std::optional<TutorialStep> currentTutorialStep;
  Cells currentTutorialChain;
  size_t tutorialStepIndex = 0;  // the next one
  size_t lastTutorialStepIndex = 0;
  bool fingerPaused = false;  // while the player touches the board
};

}  // namespace tobrin::puzzle
