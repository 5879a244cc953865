#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/skeleton/animated_rig.h"
#include "level/theater/theater_actor.h"
#include "level/theater/theater_session.h"
#include "puzzle/game_events.h"

namespace tobrin::puzzle {
class Piece;
}

namespace tobrin::level {

class GameplayTheaterScene;

// The stage above the board: Tobrin, the scene of the level's goal with its friend and props, and, in a new player's
// first level, the basket. The scene hears the board; the theater answers the in-level screen.
class GameplayTheater final : public Component {
 public:
  static void Describe(TypeBuilder<GameplayTheater>& type);

  // The theater of the level being played; the latest that was initialised.
  static Ref<GameplayTheater> Instance();

  void Initialize(std::shared_ptr<ITheaterSession> session);
  void OnObjectiveSlideInShown(GoalType goalType);
  void OnObjectiveSlideInHidden(GoalType goalType);
  // The caller runs these to their end.
  Routine FirstLevelStartAnimation();
  Routine FirstLevelEndAnimation();

  // Where the next waffle appears on a waffle level; elsewhere the theater's own point.
  Ref<SceneObject> CollectPivot() const;
  Ref<SceneObject> PiecesSpawnPosition() const { return piecesSpawnPosition; }
  // Null when the session cannot give one.
  std::shared_ptr<const puzzle::Level> Level() const;
  const std::shared_ptr<ITheaterSession>& Session() const { return session; }
  TobrinActor& Tobrin() const { return *tobrin; }
  Ref<GameplayTheaterScene> CurrentScene() const { return currentScene; }
  Ref<AnimatedRig> BasketInstance() const { return basketInstance; }

  Ref<SceneObject> piecesSpawnPosition;
  Ref<TobrinActor> tobrin;
  Ref<SceneObject> scenesPivot;
  std::vector<std::shared_ptr<Template>> scenes;
  std::shared_ptr<Template> basket;
  Ref<SceneObject> basketPivot;
  Ref<SceneObject> collectPivot;

 private:
  Ref<GameplayTheaterScene> currentScene;
  Ref<AnimatedRig> basketInstance;
  std::shared_ptr<ITheaterSession> session;
};

// The scene of one goal type: what it does with the board's events. The defaults let the scene's friend react to
// chains and join in the aftermath.
class GameplayTheaterScene : public Component {
 public:
  static void Describe(TypeBuilder<GameplayTheaterScene>& type);

  virtual GoalType GetGoalType() const = 0;
  TobrinActor& Tobrin() const;
  Ref<TheaterActor> SceneActor() const { return Actor; }

  virtual void Initialize() {}
  virtual void OnTurnResolved(int movesLeft);
  virtual void OnAfterMathStarted();
  virtual void OnDraggedChain(int piecesOnChain);
  virtual void OnLevelFailed() {}
  virtual void OnLevelCompleted() {}
  virtual void OnClearedPiece(const Ref<puzzle::Piece>& piece, int remaining, puzzle::PieceColor color);
  virtual void OnPieceHit(const Ref<puzzle::Piece>& piece);
  virtual void OnRemovedWaffle(int remaining);
  virtual void OnRemovedJumperMonster() {}
  virtual void OnSlappedJumperMonster() {}
  virtual void OnJumperMonsterMoved() {}

  void HandleGameEvent(const puzzle::GameEvent& event);

  Ref<TheaterActor> Actor;  // may be empty

 protected:
  void OnEnable() override;
  void OnDisable() override;

  ITheaterSession& Session() const;
  std::shared_ptr<const puzzle::Level> Level() const;

 private:
  Subscription subscription;
};

// Stretches the stage on screens taller than the one it was laid out for.
class TheaterPositioner final : public Component {
 public:
  static constexpr float kAspectRatioConstant = 3.17238f;

  static void Describe(TypeBuilder<TheaterPositioner>& type);

  // With the screen's height over its width.
  void AdjustSizeAndPosition(float aspectRatio);
  void AdjustSizeAndPosition();

  float actualAspectRatio = 0;
  float aspectRatioDiferencePercentage = 0;
  Ref<SceneObject> foregroundTransform;
  Ref<SceneObject> parentTransform;
  float baseAspectRatio = 1.5f;

 private:
  void OnCreate() override { RememberAuthored(); }
  void OnFirstFrame() override { AdjustSizeAndPosition(); }
  void RememberAuthored();

  // The stage as authored, which an upright screen no taller than the stage's own gets back after a turn.
  struct Authored {
    Vec3 scale, foreground;
  };
  std::optional<Authored> authored;
};

}  // namespace tobrin::level
