#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "engine/scene/animation_curve.h"
#include "puzzle/effects/spawned_effect.h"

namespace tobrin::engine {
class ParticleSystem;
}

namespace tobrin::ui {
class UILabel;
class UISprite;
}  // namespace tobrin::ui

// The kinds of the templates in Effects/: each is a short routine over its template's parts.
namespace tobrin::puzzle {

// A burst of particles, done when the last of them (and of the systems below it) has died.
class ParticleEffect final : public SpawnedEffect {
 public:
  static void Describe(TypeBuilder<ParticleEffect>& type);

  const Ref<ParticleSystem>& Particles() const { return particles; }

 private:
  Routine AnimationLogic(EffectParameters parameters) override;

  Ref<ParticleSystem> particles;
};

// Points that rise from a cell and fade. Parameters: the text, then the colour and type of the piece that scored them,
// which pick the label's style.
class DriftingPointsEffect final : public SpawnedEffect {
 public:
  static void Describe(TypeBuilder<DriftingPointsEffect>& type);

 private:
  Routine AnimationLogic(EffectParameters parameters) override;

  AnimationCurve movement, fade;
  Ref<UILabel> label;
};

// A message that pops in over the board. Parameters: the first line, and maybe a second.
class GameMessageEffect final : public SpawnedEffect {
 public:
  static void Describe(TypeBuilder<GameMessageEffect>& type);

 private:
  Routine AnimationLogic(EffectParameters parameters) override;

  Ref<SceneObject> centerPivot, text1Pivot, animatedRoot;
  AnimationCurve curve, fade;
  Ref<UILabel> label, label2;
  Ref<ParticleSystem> particles;
};

// A snack that flies from its cell to the goal. Parameters: its colour, and the end's world position.
class CollectedPieceEffect final : public SpawnedEffect {
 public:
  static void Describe(TypeBuilder<CollectedPieceEffect>& type);

 private:
  Routine AnimationLogic(EffectParameters parameters) override;

  AnimationCurve scaleCurve, moveCurve;
  Ref<UISprite> foodRedSprite, foodBlueSprite, foodGreenSprite, foodPinkSprite, foodYellowSprite;
  std::optional<Vec3> originalScale;  // of the first flight, which every later one starts from
};

// A move that flies from where it was won into the moves counter of the in-level screen, shrinking on its way. Its
// parameter tells where the counter is, nothing once there is none; it is asked anew at each step, as the bars may
// still be moving. Done at once without a counter.
class AddedMoveEffect final : public SpawnedEffect {
 public:
  using MovesCounter = std::function<std::optional<Vec3>()>;

  static void Describe(TypeBuilder<AddedMoveEffect>& type);

 private:
  Routine AnimationLogic(EffectParameters parameters) override;

  AnimationCurve movesScaleCurve;
};

// Several effects of one template, started together, done when the slowest is.
class GroupEffect final : public SpawnedEffect {
 public:
  static void Describe(TypeBuilder<GroupEffect>& type);

 private:
  Routine AnimationLogic(EffectParameters parameters) override;

  std::vector<Ref<SpawnedEffect>> subEffects;
};

}  // namespace tobrin::puzzle
