/*
 * Describes the shared curves to the type system and evaluates the curve that loops. Each Describe
 * pairs a string with a member pointer, and the string is the name that the type system gets for
 * the field. RepeatingCurve::Evaluate wraps the time into one period and leaves the rest to the
 * AnimationCurve inside.
 */
#include "platform/database/curves_database.h"

#include "base/type_builder.h"

namespace tobrin::platform {

// The curve sits in a field of its own, so a RepeatingCurve is described one level deeper than a
// plain AnimationCurve.
void RepeatingCurve::Describe(TypeBuilder<RepeatingCurve>& type) { type.Field("period", &RepeatingCurve::period); }

// Folds the time into one period with fmod. With a Duration of 2, a time of 5 is read at 1, and a
// time of exactly 2 is read at 0, the start of the next pass. fmod keeps the sign, so -0.5 reaches
// the inner curve as -0.5.
float RepeatingCurve::Evaluate(float time) const {
  // A period without length would make fmod return NaN, so such a curve is read at 0 whatever the
  // time.
  return period.Evaluate(period.Duration() > 0 ? std::fmod(time, period.Duration()) : 0);
}

// Has an entry for each curve that the class declares; a new member needs one too, or the type
// system does not know of it. The strings repeat the members' spelling exactly, including
// conveyerBeltMove beside conveyorBeltExit, and pieceOutOfBoardStrechCurve.
void CurvesDatabase::Describe(TypeBuilder<CurvesDatabase>& type) {
  type.Base<Asset>()
      .Field("longWobble", &CurvesDatabase::longWobble)
      .Field("wobblyButtonPress", &CurvesDatabase::wobblyButtonPress)
      .Field("viewScaleIn", &CurvesDatabase::viewScaleIn)
      .Field("viewScaleOut", &CurvesDatabase::viewScaleOut)
      .Field("viewSlideIn", &CurvesDatabase::viewSlideIn)
      .Field("viewSlideOut", &CurvesDatabase::viewSlideOut)
      .Field("wobblyScaleIn", &CurvesDatabase::wobblyScaleIn)
      .Field("wobblyScaleOut", &CurvesDatabase::wobblyScaleOut)
      .Field("easeInOut", &CurvesDatabase::easeInOut)
      .Field("easeInOutSoft", &CurvesDatabase::easeInOutSoft)
      .Field("easeIn", &CurvesDatabase::easeIn)
      .Field("easeOut", &CurvesDatabase::easeOut)
      .Field("easeInBack", &CurvesDatabase::easeInBack)
      .Field("easeOutBack", &CurvesDatabase::easeOutBack)
      .Field("linear", &CurvesDatabase::linear)
      .Field("linearReverse", &CurvesDatabase::linearReverse)
      .Field("bonusMovesWobble", &CurvesDatabase::bonusMovesWobble)
      .Field("conveyerBeltMove", &CurvesDatabase::conveyerBeltMove)
      .Field("boosterAttentionCurve", &CurvesDatabase::boosterAttentionCurve)
      .Field("dailyQuestCrossAppear", &CurvesDatabase::dailyQuestCrossAppear)
      .Field("SingingCurveNoSound", &CurvesDatabase::SingingCurveNoSound)
      .Field("conveyorBeltExit", &CurvesDatabase::conveyorBeltExit)
      .Field("conveyorBeltEnter", &CurvesDatabase::conveyorBeltEnter)
      .Field("conveyorZModifier", &CurvesDatabase::conveyorZModifier)
      .Field("itemDropCurve", &CurvesDatabase::itemDropCurve)
      .Field("itemDropScaleCurve", &CurvesDatabase::itemDropScaleCurve)
      .Field("CurrencyOverlayCurve", &CurvesDatabase::CurrencyOverlayCurve)
      .Field("UnlimitedLivesCurve", &CurvesDatabase::UnlimitedLivesCurve)
      .Field("MapAvatarMovementCurve", &CurvesDatabase::MapAvatarMovementCurve)
      .Field("levelRushMapScrollCurve", &CurvesDatabase::levelRushMapScrollCurve)
      .Field("StarsOnLevelDot", &CurvesDatabase::StarsOnLevelDot)
      .Field("RewardTravel", &CurvesDatabase::RewardTravel)
      .Field("easeInOut2", &CurvesDatabase::easeInOut2)
      .Field("grassMovementCurve", &CurvesDatabase::grassMovementCurve)
      .Field("pieceOutOfBoardHorizontalCurve", &CurvesDatabase::pieceOutOfBoardHorizontalCurve)
      .Field("pieceOutOfBoardVerticalCurve", &CurvesDatabase::pieceOutOfBoardVerticalCurve)
      .Field("pieceOutOfBoardScaleCurve", &CurvesDatabase::pieceOutOfBoardScaleCurve)
      .Field("pieceOutOfBoardStrechCurve", &CurvesDatabase::pieceOutOfBoardStrechCurve)
      .Field("pieceOutOfBoardRotationCurve", &CurvesDatabase::pieceOutOfBoardRotationCurve);
}

}  // namespace tobrin::platform
