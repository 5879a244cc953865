#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/routine.h"
#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"
#include "puzzle/board/board_host.h"
#include "puzzle/level/piece_type.h"

namespace tobrin::ui {
class UISprite;
}

namespace tobrin::puzzle {
// The kind of a flight, as its entry in the flights' asset names it.
void Describe(TypeBuilder<CollectedObjectiveAnimationType>& type);
}  // namespace tobrin::puzzle

namespace tobrin::level {

// How one kind of collected objective looks and moves on its way to where it is counted.
struct CollectedObjectiveAsset {
  static void Describe(TypeBuilder<CollectedObjectiveAsset>& type);

  puzzle::CollectedObjectiveAnimationType Type = puzzle::CollectedObjectiveAnimationType::Waffle;
  std::string SpriteName;
  Vec2 SpriteSize{0};
  AnimationCurve TravelCurve;
  AnimationCurve TravelCurveSlow;  // for levels with slow collection animations
  AnimationCurve ScaleCurve;
  AnimationCurve ScaleCurveSlow;
  AnimationCurve YPositionOffset;  // the upward arc, by the travel's progress
};

// The looks of every kind of flight. A curve without keys falls back to the default one.
class CollectedObjectiveAnimationAssets final : public Asset, public ICheckedContent {
 public:
  static void Describe(TypeBuilder<CollectedObjectiveAnimationAssets>& type);

  // The first entry of that kind; a KeyError when there is none.
  const CollectedObjectiveAsset& EntryFor(puzzle::CollectedObjectiveAnimationType kind) const;
  void CheckContent() const override;

  AnimationCurve DefaultTravelCurve;
  AnimationCurve DefaultScaleCurve;
  std::vector<CollectedObjectiveAsset> AnimationAssets;
};

// One flight: a sprite that grows from nothing on its way from the board to the bar, and is gone when it arrives.
class CollectedObjectiveAnimationToScoreBar : public Component {
 public:
  static void Describe(TypeBuilder<CollectedObjectiveAnimationToScoreBar>& type);

  // Positions are in the world. With a duration of 0 each curve takes its own length.
  virtual Routine AnimatePiece(puzzle::CollectedObjectiveAnimationType kind, Vec3 posFrom, Vec3 posTo,
                               float specialZPosition, float duration);
  virtual Routine AnimateDisappearing();

  std::shared_ptr<CollectedObjectiveAnimationAssets> collectedObjectiveAnimationAssets;
  Ref<ui::UISprite> animationSprite;

 private:
  Routine Animate(Vec3 posSource, Vec3 posDest, AnimationCurve travelCurve, AnimationCurve scaleCurve,
                  AnimationCurve yPositionOffsetCurve, float duration);
};

// Starts the flights of the in-level screen, on the screen's layer.
class CollectedObjectiveController : public Component {
 public:
  static void Describe(TypeBuilder<CollectedObjectiveController>& type);

  // The kind of flight that stands for a snack of that colour; none for any other colour.
  static std::optional<puzzle::CollectedObjectiveAnimationType> KindOf(puzzle::PieceColor color);

  Routine AnimateLarvaToScoreBar(puzzle::PieceColor color, Vec3 posFrom, Vec3 posTo);
  virtual Routine AnimatePieceToPosition(puzzle::CollectedObjectiveAnimationType kind, Vec3 posFrom, Vec3 posTo,
                                         float specialZPosition);
  // A new flight at the root of the scene.
  virtual Ref<CollectedObjectiveAnimationToScoreBar> InstantiateAnimation();

  std::shared_ptr<Template> collectedObjectiveAnimationToScoreBarPrefab;
};

}  // namespace tobrin::level
