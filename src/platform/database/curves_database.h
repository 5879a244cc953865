/*
 * Declares the asset that holds the shared animation curves as public fields, and the wrapper for
 * a curve that loops. Both types name their fields in Describe, so a change to the members here
 * goes together with a change there. Database::Curves() hands the asset out by const reference.
 */
#pragma once

#include "engine/scene/animation_curve.h"
#include "engine/scene/asset.h"

namespace tobrin::platform {

// A curve that starts over after its last key.
struct RepeatingCurve {
  static void Describe(TypeBuilder<RepeatingCurve>& type);

  float Evaluate(float time) const;

  // Holds a single pass; its Duration is the length after which Evaluate begins again.
  AnimationCurve period;
};

// The curves that many animations share.
class CurvesDatabase final : public Asset {
 public:
  static void Describe(TypeBuilder<CurvesDatabase>& type);

  AnimationCurve longWobble, wobblyButtonPress, viewScaleIn, viewScaleOut, viewSlideIn, viewSlideOut, wobblyScaleIn,
      wobblyScaleOut;
  AnimationCurve easeInOut, easeInOutSoft, easeIn, easeOut, easeInBack, easeOutBack, linear, linearReverse;
  AnimationCurve bonusMovesWobble, conveyerBeltMove, boosterAttentionCurve, dailyQuestCrossAppear;
  // The one curve here that loops, so its time may keep growing past the last key.
  RepeatingCurve SingingCurveNoSound;
  AnimationCurve conveyorBeltExit, conveyorBeltEnter, conveyorZModifier;
  AnimationCurve itemDropCurve, itemDropScaleCurve, CurrencyOverlayCurve, UnlimitedLivesCurve, MapAvatarMovementCurve,
      levelRushMapScrollCurve, StarsOnLevelDot, RewardTravel, easeInOut2, grassMovementCurve;
  AnimationCurve pieceOutOfBoardHorizontalCurve, pieceOutOfBoardVerticalCurve, pieceOutOfBoardScaleCurve,
      pieceOutOfBoardStrechCurve, pieceOutOfBoardRotationCurve;
};

}  // namespace tobrin::platform
