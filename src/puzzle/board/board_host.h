#pragma once

#include <memory>
#include <optional>

#include "base/math.h"
#include "base/ref.h"
#include "base/routine.h"
#include "puzzle/level/level.h"

namespace tobrin::engine {
class SceneObject;
}

namespace tobrin::puzzle {

class GameBoard;

enum class SessionState {
  InActive,
  Playing,
  Completed,
  NoMoreMoves,
  NoMoreTime,
  BombsTimedOut,
  NoMovesAvailable,
  Initiating,
};

enum class CollectedObjectiveAnimationType { Waffle, Casserole, FoodRed, FoodBlue, FoodGreen, FoodPink, FoodYellow };

// Seconds from one cell's entrance to the next one's.
struct BoardBuildupAnimationInfo {
  float honeyAnimationNormal = 0.001f;
  float honeyAnimationSlow = 0.02f;
  float pieceAnimationNormal = 0.01f;
  float pieceAnimationSlow = 0.02f;
};

// Which level a board plays, and how.
struct BoardSetup {
  std::shared_ptr<const progression::LevelCollectionEntry> levelAsset;
  int humanNumber = 1;
  bool isHard = false;
  bool isFirstLevel = false;  // of the main map, where the board sits lower
  BoardBuildupAnimationInfo boardBuildupInfo;
};

// All that a board needs of the level session and of the screen around it. They learn what happens on the board from
// the game events.
class IBoardHost {
 public:
  virtual ~IBoardHost() = default;

  // The session
  virtual SessionState State() const = 0;
  virtual void SetState(SessionState state) = 0;
  virtual bool HasReachedGoal() const = 0;
  virtual void UseMove() = 0;
  virtual void UpdateTimer() = 0;
  virtual PieceColor GetRandomColor() = 0;
  // Whether the next plain piece is a present.
  virtual bool ConsumePresent() = 0;
  virtual bool WantToDropFlowerThisTurn(const GameBoard& board) const = 0;
  virtual void FlowerDropped() = 0;
  // The bonus phase, which turns the moves that are left into special pieces.
  virtual bool IsInAfterMath() const = 0;
  virtual Routine ResolveAfterMath() = 0;

  // The screen. Positions are in the world.
  // Where a point of the screen lies in the world, at the board's depth.
  virtual Vec3 ScreenToWorld(Vec2 screenPos) const = 0;
  // Height over width: at least 1 in portrait.
  virtual float ScreenAspect() const = 0;
  // Flies a picture of what was collected to where it is counted: a waffle to the stage, all else to the score bar.
  virtual Routine AnimateCollectedObjective(CollectedObjectiveAnimationType type, Vec3 from) = 0;
  // Opens the explanation of presents and waits for it, unless the player has seen it.
  virtual Routine ExplainPresents() = 0;
  // Where new power pieces wait, in the current orientation, while the board refills.
  virtual Vec3 BusyBeeFlyoutPosition() const = 0;
  // Where the pieces of the very first level fly in from.
  virtual Vec3 PiecesSpawnPosition() const = 0;
  virtual Vec3 MovesCounterPosition() const = 0;
  // The dark backdrop behind a booster's message.
  virtual Ref<SceneObject> BoosterMessageBackground() const = 0;
};

}  // namespace tobrin::puzzle
