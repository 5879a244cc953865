#pragma once

#include <vector>

#include "base/event.h"
#include "boot/fibers/fiber.h"
#include "engine/assets/template.h"
#include "engine/scene/component.h"
#include "puzzle/level/piece_type.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::ui {
class UICamera;
class UIFilledSprite;
class UILabel;
}  // namespace tobrin::ui

namespace tobrin::puzzle {
class GameBoard;
}

namespace tobrin::level {

// How the chain indicator grows with the chain and follows the finger.
struct LengthIndicatorAnimationConfig {
  static void Describe(TypeBuilder<LengthIndicatorAnimationConfig>& type);

  float StepScaleModifier = 0;  // chain steps per unit of extra scale
  float MaxScaleMagnitude = 0;  // the longest the scale vector gets
  float UpOffset = 0;           // the height above the finger at the default scale
  float TiltOffset = 0;         // the shift to the left near the top of the screen
  float InitialScale = 1;
  float FollowSpeed = 0;  // per second, toward the place and the scale
};

// The fill toward the next power piece for a chain of `length` cells with `piecesToFreePowerPiece` left to the free
// one. `firstPowerPieceAt` is where the current fill cycle began; it carries over from chain to chain.
float ChainIndicatorValue(int length, int piecesToFreePowerPiece, int& firstPowerPieceAt);

// What floats above the finger while a chain is dragged.
class LengthIndicatorElement : public Component {
 public:
  static void Describe(TypeBuilder<LengthIndicatorElement>& type);

  virtual void Initialize(puzzle::PieceColor pieceColor);
  // Hides the element for a length below 1.
  virtual void UpdateIndicator(float newValue, int chainLength);
  virtual void ConfigureVisuals(bool isChainValid) = 0;

  Ref<SceneObject> rootObject;
  std::vector<Color> outlineColors;
  Color currentColor = Color::White();

 protected:
  void OnCreate() override;
};

// The fill toward the next power piece, and the power pieces that the chain already earns.
class BusyBeeLengthIndicatorElement final : public LengthIndicatorElement {
 public:
  static void Describe(TypeBuilder<BusyBeeLengthIndicatorElement>& type);

  void Initialize(puzzle::PieceColor pieceColor) override;
  void UpdateIndicator(float newValue, int chainLength) override;
  // Valid in the first colour, too short in the second.
  void ConfigureVisuals(bool isChainValid) override;

  int EarnedPowerPieces() const { return currentBusyBeeCount; }

  Ref<ui::UIFilledSprite> filledSprite;
  Ref<SceneObject> busyBeeIcon;
  Ref<ui::UILabel> busyBeesAmountLabel;
  Ref<SceneObject> iconSidePositionParent;
  Ref<SceneObject> iconTopPositionParent;

 protected:
  void OnDestroy() override { animationFiber.Terminate(); }

 private:
  void ShowCount();
  Routine Claim();

  std::vector<int> collectedBusyBeesAtChainLength;
  int lastChainLength = 0;
  int currentBusyBeeCount = 0;
  Fiber animationFiber{FiberBucket::Update};
};

// Drives the indicator from the board's chain: it appears over the first piece, grows with the chain, follows the
// finger, and hides on release, on levels without power pieces and when previews are switched off.
class ChainLengthIndicatorComponent final : public Component {
 public:
  static void Describe(TypeBuilder<ChainLengthIndicatorComponent>& type);

  bool ShouldHideIndicator() const;
  void GameBoardOnRemovedFromChain(float value, int chainLength);

  Vec3 GetDestinationScale(int chainLength) const;
  Vec3 GetDestinationPosition(Vec3 touch, Vec3 scale) const;

  LengthIndicatorAnimationConfig animationConfigs;
  std::shared_ptr<Template> busyBeeIndicatorPrefab;
  Ref<puzzle::GameBoard> gameBoard;
  Ref<LengthIndicatorElement> indicatorElement;

 protected:
  void OnFirstFrame() override;
  void OnDestroy() override;

 private:
  void OnUpdate() override;
  void GameBoardOnChainModified(const puzzle::Cells& chain, int piecesToFreePowerPiece);
  void GameBoardOnChainReleased();

  Ref<ui::UICamera> uiCameraForViewLayer;
  Vec3 defaultScale{1};
  int lastChainLength = -1;
  int firstBusyBeeAmount = 0;
  bool isDraggingOnGameBoard = false;
  int currentChainLength = 0;
  LengthIndicatorAnimationConfig currentModeAnimationConfig;
  Subscription chainModified, chainReleased;
};

}  // namespace tobrin::level
