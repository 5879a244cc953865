#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/scene/animation_curve.h"
#include "level/theater/gameplay_theater.h"

namespace tobrin::level {

// The wobble of a prop that something landed in: a squash along the pieces' landing curve. `restore` puts the prop
// back however the wobble ends.
enum class SquashRestore { None, ScaleAndPositionXY, All };
Routine Squash(Ref<SceneObject> target, Vec3 restScale, Vec3 restPosition, SquashRestore restore);

// Points: a sandwich that grows an ingredient for each share of the goal.
class PointsTheaterScene final : public GameplayTheaterScene {
 public:
  static void Describe(TypeBuilder<PointsTheaterScene>& type);

  GoalType GetGoalType() const override { return GoalType::Points; }
  void Initialize() override;
  void OnDraggedChain(int piecesOnChain) override;
  int PointsPerStep() const { return pointsPerStep; }

  Ref<SceneObject> sandwich;

 private:
  void OnDisable() override;
  Routine DropRun();
  static Routine DropIngredient(Ref<SceneObject> ingredient, Vec3 restPosition, float delay, int pitchIndex);

  std::vector<Ref<SceneObject>> sandwichIngredients;
  std::vector<Vec3> ingredientPositions;
  int pointsPerStep = 0;
  Fiber ingredientsFiber;
};

// Drop pieces: Tobrin himself catches every dish that leaves the board.
class DropPieceTheaterScene final : public GameplayTheaterScene {
 public:
  static void Describe(TypeBuilder<DropPieceTheaterScene>& type);

  GoalType GetGoalType() const override { return GoalType::CollectDropPieces; }
  void Initialize() override;
  void OnClearedPiece(const Ref<puzzle::Piece>& piece, int remaining, puzzle::PieceColor color) override;
};

// Waffles: a mountain that each removed waffle adds to.
class SpecialTilesTheaterScene final : public GameplayTheaterScene {
 public:
  static constexpr int kMostWaffles = 15;

  static void Describe(TypeBuilder<SpecialTilesTheaterScene>& type);

  GoalType GetGoalType() const override { return GoalType::RemoveWaffles; }
  void Initialize() override;
  void OnRemovedWaffle(int remaining) override;
  // Where the next waffle appears; the last one once all show.
  Ref<SceneObject> CollectWafflePivot() const;

  Ref<SceneObject> waffleMountain;
  Ref<SceneObject> wafflePrefab;
  std::vector<std::string> waffleSprites;

 private:
  std::vector<Ref<SceneObject>> waffles;
  Vec3 originalScale{1}, originalPosition{0};
  Fiber wafflesFiber;
};

// Frozen snacks: ice balls fly into Drummet's bucket as the ice breaks.
class FreePiecesTheaterScene final : public GameplayTheaterScene {
 public:
  static void Describe(TypeBuilder<FreePiecesTheaterScene>& type);

  GoalType GetGoalType() const override { return GoalType::FreePieces; }
  void Initialize() override;
  void OnPieceHit(const Ref<puzzle::Piece>& piece) override;
  void OnClearedPiece(const Ref<puzzle::Piece>& piece, int remaining, puzzle::PieceColor color) override;
  void OnDraggedChain(int piecesOnChain) override;
  void OnAfterMathStarted() override;
  // Counts the frozen snacks of a board, as the scene does once the board is built.
  void CountFrozenPieces(std::vector<Ref<puzzle::Piece>> pieces);

  std::vector<Ref<SceneObject>> iceBalls;
  Ref<SceneObject> iceBucket;

 private:
  Routine WaitForBoard();
  Routine IceballFlight(Ref<SceneObject> ball, Vec3 from, float delay, float pitch);
  Routine IceCreamReaction();
  void PutBucketBack(float z);

  std::vector<Ref<puzzle::Piece>> frozenPieces;
  std::vector<Ref<SceneObject>> iceballsToMove;
  int totalHits = 0;
  float hitsPerStep = 0;
  Vec3 iceBucketOriginalScale{1}, iceBucketOriginalPosition{0};
  Fiber waitForBoardFiber, bucketFiber;
};

// Coloured snacks: each one collected flies into Velmira's basket.
class CollectPiecesTheaterScene final : public GameplayTheaterScene {
 public:
  enum class TargetAnimation { Chain, Pieces };

  static void Describe(TypeBuilder<CollectPiecesTheaterScene>& type);

  GoalType GetGoalType() const override { return GoalType::CollectPieces; }
  void OnClearedPiece(const Ref<puzzle::Piece>& piece, int remaining, puzzle::PieceColor color) override;
  void OnDraggedChain(int piecesOnChain) override;
  void OnLevelCompleted() override;

  Ref<SceneObject> basketPivot, basketOpen, basketClosed;
  Ref<SceneObject> collectedPieceStartPivot, collectedPieceTargetPivot;

 private:
  void OnFirstFrame() override;
  Routine Flight(puzzle::PieceColor color, float delay);
  Routine CloseBasket();

  TargetAnimation turnAnimation = TargetAnimation::Chain;
  std::vector<puzzle::PieceColor> piecesCollectedInTurn;
  std::map<puzzle::PieceColor, int> lastValues;
  Fiber collectedPiecesFiber, basketFiber;
  Vec3 basketOriginalScale{1}, basketOriginalPosition{0};
};

// Jumper monsters: a pizza under onion rings, which Tobrin takes off one a move.
class JumperMonsterTheaterScene final : public GameplayTheaterScene {
 public:
  enum class TargetAnimation { Chain, Obstacle, MonsterHit, MonsterRemoved };

  static void Describe(TypeBuilder<JumperMonsterTheaterScene>& type);

  GoalType GetGoalType() const override { return GoalType::RemoveJumperMonsters; }
  void Initialize() override;
  void OnClearedPiece(const Ref<puzzle::Piece>& piece, int remaining, puzzle::PieceColor color) override;
  void OnSlappedJumperMonster() override;
  void OnRemovedJumperMonster() override;
  void OnDraggedChain(int piecesOnChain) override;
  void OnLevelCompleted() override;
  int RingsLeft() const { return static_cast<int>(safeOnionRingsList.size()); }

  Ref<SceneObject> onions, pizza;
  float delayToRemoveOnionRing = .5f;
  float delayToRemovePizza = .18f;

 private:
  Routine RemoveRing();
  Routine RemovePizza();

  std::vector<Ref<SceneObject>> safeOnionRingsList;
  TargetAnimation turnAnimation = TargetAnimation::Chain;
  Fiber onionRingFiber, pizzaFiber;
};

}  // namespace tobrin::level
