#pragma once

#include <functional>
#include <optional>
#include <string>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/component.h"
#include "puzzle/level/piece_type.h"
#include "ui/input/ui_camera.h"

namespace tobrin::engine {
class AnimatedRig;
}
namespace tobrin::puzzle {
class Hex;
}
namespace tobrin::ui {
class UILabel;
}
namespace tobrin::views {
class BounceAnimation;
}

namespace tobrin::level {

class GameView;
class ScoreBar;

// One use of a booster inside a level: a character flies in over the dimmed board under a two-line title, does the
// booster's work on the board cell by cell, and leaves. The in-level screen makes a fresh copy of the kind's template
// for every use; the copy destroys itself at the end. Input is blocked from the title until the end.
class BoosterAnimation : public Component {
 public:
  static void Describe(TypeBuilder<BoosterAnimation>& type);

  // Dims the board, brings the character in to the centre moved by `x`, and shows the title for `waitTime`.
  Routine StartSequence(Ref<GameView> gameView, std::string message1, std::string message2, float x, float waitTime,
                        bool moveToCenter);
  // From where the character is now to `endPos` in the world, and from its scale now to `endScale`.
  Routine MoveAndScaleBooster(Vec3 endPos, float endScale, AnimationCurve curve, float duration);
  // Releases the input and destroys the animation.
  Routine EndSequence();

  Ref<SceneObject> visualPivot;
  Ref<AnimatedRig> rigObject;
  Vec3 animatedPosition{0};
  float z = 0;
  float visualSize = 300;
  bool IsFast = false;
  float speedFactor = 1;

 protected:
  void OnUpdate() override;
  void OnDestroy() override { inputLock.reset(); }

  // Blocks input until the end of the sequence, or until the animation is gone, however it ended.
  void BlockInput();
  void Play(std::string_view animation, bool loop, int track = 0);
  void Queue(std::string_view animation, bool loop, float delay = 0);
  // The screen's centre, and the point under its bottom edge where characters come from and go to.
  static Vec3 Centre(const GameView& gameView);
  Vec3 BelowScreen(const GameView& gameView) const;
  Vec3 RightOfScreen(const GameView& gameView) const;

 private:
  std::optional<ui::InputLock> inputLock;
};

// A sweet shake flies to one untrapped snack, which becomes a colour destroyer.
class ColorDestroyerBooster final : public BoosterAnimation {
 public:
  static void Describe(TypeBuilder<ColorDestroyerBooster>& type);
  Routine Animate(Ref<GameView> gameView);
  Routine PlacePiece(Ref<puzzle::Hex> cell);

  float speed = 1;
};

// Velmira's pastry bag paints every snack of one colour in the colour of another.
class PiecePainterBooster final : public BoosterAnimation {
 public:
  static void Describe(TypeBuilder<PiecePainterBooster>& type);
  Routine Animate(Ref<GameView> gameView, std::function<void(bool)> wasBoosterUsed);
  Routine PaintCell(Ref<puzzle::Hex> cell, puzzle::PieceColor color);

  Ref<SceneObject> activePivot;
  Ref<SceneObject> idlePivot;
  float activeScale = .4f;
  float speed = 1;
};

// Two rockets, each turning one snack into a power piece of its colour.
class PowerPiecesBooster final : public BoosterAnimation {
 public:
  static void Describe(TypeBuilder<PowerPiecesBooster>& type);
  Routine Animate(Ref<GameView> gameView);
  Routine PlacePowerPiece(Ref<puzzle::Hex> cell);
  Routine StartOtherPiece(Ref<GameView> gameView);
  Routine MoveAndScaleOtherPiece(Vec3 endPos, float endScale, AnimationCurve curve, float duration);

  Ref<SceneObject> bee2Pivot;
  Ref<AnimatedRig> bee2;
  int numBee = 0;
  float speed = 1;

 protected:
  void OnCreate() override;
};

// The free rocket of a level start: one snack becomes a power piece.
class PowerPieceFreeBooster final : public BoosterAnimation {
 public:
  static void Describe(TypeBuilder<PowerPieceFreeBooster>& type);
  Routine Animate(Ref<GameView> gameView);
  Routine PlacePiece(Ref<puzzle::Hex> cell);
};

// Pomble takes a bite out of the cell that the player picks and of its neighbours.
class RadiusDestroyerBooster final : public BoosterAnimation {
 public:
  static void Describe(TypeBuilder<RadiusDestroyerBooster>& type);
  Routine Animate(Ref<GameView> gameView, std::function<void(bool)> didUseBooster);

  AnimationCurve jumpCurve;
  Ref<SceneObject> rig;
};

// Fizzet brings moves, one by one, each landing on the moves counter.
class ExtraMovesBooster : public BoosterAnimation {
 public:
  static void Describe(TypeBuilder<ExtraMovesBooster>& type);

  virtual int Moves() const { return 5; }
  // Asks the player first when `waitForPlayerInput`; `numActions` does not change the moves given.
  Routine Animate(Ref<GameView> gameView, int numActions, bool waitForPlayerInput,
                  std::function<void(bool)> didUseBooster);
  virtual Routine AddMoves(Ref<GameView> gameView);
  Routine SpawnAndAddMove(Ref<GameView> gameView);
  Routine PlayExtraMovesSound();

  Ref<ui::UILabel> movesLabel;
  Ref<views::BounceAnimation> touchHand;

 protected:
  void OnDisable() override { movesLabelFiber.Terminate(); }
  Routine ScaleLabelIn(float seconds);

  Fiber movesLabelFiber{FiberBucket::Update};
  Fiber soundFiber{FiberBucket::Update};
  Vec3 labelScale{1};
};

// The free extra move of a level start.
class ExtraMovesFreeBooster final : public ExtraMovesBooster {
 public:
  static void Describe(TypeBuilder<ExtraMovesFreeBooster>& type);

  int Moves() const override { return 1; }
  // The score bar that counts the move is always the screen's active one.
  Routine Animate(Ref<GameView> gameView, Ref<ScoreBar> scoreBar, int numActions);
};

}  // namespace tobrin::level
