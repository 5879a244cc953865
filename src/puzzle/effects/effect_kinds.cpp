/*
 * Runs the effects of the board: each routine sets up its template's parts from a list of
 * parameters, then yields an animation or a wait and is over when that ends. Parameters are read
 * by position through one helper, which gives nothing for a missing entry, so a routine falls back
 * to a default or ends early. The same objects fly again and again, so routines that hide or scale
 * parts must not rely on the state in which the last run left them.
 */
#include "puzzle/effects/effect_kinds.h"

#include <algorithm>
#include <array>
#include <string>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/scene_object.h"
#include "platform/database/database.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/effects/board_sounds.h"
#include "ui/sprites/ui_sprite.h"
#include "ui/text/ui_label.h"

namespace tobrin::puzzle {
namespace {

using namespace FiberAnimation;
using namespace FiberHelper;

template <class T>
std::optional<T> Parameter(const EffectParameters& parameters, size_t index) {
  // A caller may pass fewer parameters than a routine knows, so an index past the end gives
  // nothing instead of reading outside the list.
  if (index >= parameters.size()) return std::nullopt;
  return parameters[index].TryAs<T>();
}

float LongestLife(const ParticleSystem& root) {
  // The root's own duration is the start value and inactive children count too: a root of 1 s over
  // systems of 0.5 s and 2 s gives 2 s.
  float longest = root.TotalDuration();
  for (const Ref<ParticleSystem>& system : root.Owner().GetComponentsInChildren<ParticleSystem>(Inactive::Include)) {
    longest = std::max(longest, system->TotalDuration());
  }
  return longest;
}

}  // namespace

void ParticleEffect::Describe(TypeBuilder<ParticleEffect>& type) {
  type.Base<SpawnedEffect>().Field("particles", &ParticleEffect::particles);
}

Routine ParticleEffect::AnimationLogic(EffectParameters) {
  particles->Play();
  co_yield Wait(LongestLife(*particles));
}

void DriftingPointsEffect::Describe(TypeBuilder<DriftingPointsEffect>& type) {
  type.Base<SpawnedEffect>()
      .Field("movement", &DriftingPointsEffect::movement)
      .Field("fade", &DriftingPointsEffect::fade)
      .Field("label", &DriftingPointsEffect::label);
}

Routine DriftingPointsEffect::AnimationLogic(EffectParameters parameters) {
  label->SetText(Parameter<std::string>(parameters, 0).value_or(""));
  const auto color = Parameter<PieceColor>(parameters, 1);
  // Without a colour the label keeps the style it has; with a colour but no type, the piece counts
  // as a normal one.
  if (color) {
    const auto type = Parameter<PieceType>(parameters, 2).value_or(PieceType::Normal);
    label->SetFontStyle(platform::Database::Get<PiecesDatabase>().GetFontStyleForPiece(type, *color));
  }
  const Ref<SceneObject> rising(&label->Owner());
  const Ref<UILabel> text = label;
  // The rise takes as long as its curve and the fade 1 s, and the slower one ends the effect: a
  // movement curve of 1.4 s makes it last 1.4 s. Each step of the rise also sets x and z to 0.
  co_yield RunParallel(
      Animate(movement.Duration(), movement, [rising](float rise) { rising->SetLocalPosition({0, rise, 0}); }),
      Animate(1, fade, [text](float alpha) { text->SetAlpha(alpha); }));
}

void GameMessageEffect::Describe(TypeBuilder<GameMessageEffect>& type) {
  type.Base<SpawnedEffect>()
      .Field("centerPivot", &GameMessageEffect::centerPivot)
      .Field("text1Pivot", &GameMessageEffect::text1Pivot)
      .Field("animatedRoot", &GameMessageEffect::animatedRoot)
      .Field("curve", &GameMessageEffect::curve)
      .Field("fade", &GameMessageEffect::fade)
      .Field("label", &GameMessageEffect::label)
      .Field("label2", &GameMessageEffect::label2, MayBeEmpty())
      .Field("particles", &GameMessageEffect::particles, MayBeEmpty());
}

Routine GameMessageEffect::AnimationLogic(EffectParameters parameters) {
  label->SetText(Parameter<std::string>(parameters, 0).value_or(""));
  // With a single parameter the second label keeps the text it has; only a second parameter, even
  // an empty one, replaces it.
  if (label2 && parameters.size() >= 2) label2->SetText(Parameter<std::string>(parameters, 1).value_or(""));
  // The first line moves to the centre only when there is a second label and its text is empty. A
  // template without a second label uses `text1Pivot`.
  const bool oneLine = label2 && label2->Text().empty();
  label->Owner().SetLocalPosition((oneLine ? centerPivot : text1Pivot)->LocalPosition());
  if (particles) particles->Play();
  const Ref<UILabel> first = label, second = label2;
  co_yield RunParallel(ScaleTransform(animatedRoot, {0, 0, 0}, {1, 1, 1}, curve, curve.Duration()),
                       Animate(fade.Duration(), fade, [first, second](float alpha) {
                         first->SetAlpha(alpha);
                         if (second) second->SetAlpha(alpha);
                       }));
  if (particles) particles->Stop();
}

void CollectedPieceEffect::Describe(TypeBuilder<CollectedPieceEffect>& type) {
  type.Base<SpawnedEffect>()
      .Field("scaleCurve", &CollectedPieceEffect::scaleCurve)
      .Field("moveCurve", &CollectedPieceEffect::moveCurve)
      .Field("foodRedSprite", &CollectedPieceEffect::foodRedSprite)
      .Field("foodBlueSprite", &CollectedPieceEffect::foodBlueSprite)
      .Field("foodGreenSprite", &CollectedPieceEffect::foodGreenSprite)
      .Field("foodPinkSprite", &CollectedPieceEffect::foodPinkSprite)
      .Field("foodYellowSprite", &CollectedPieceEffect::foodYellowSprite);
}

Routine CollectedPieceEffect::AnimationLogic(EffectParameters parameters) {
  // Indexed by the number of the `PieceColor`, so the order must follow that enum; the order in
  // which the fields are declared is a different one.
  const std::array<Ref<UISprite>, 5> foods{foodRedSprite, foodGreenSprite, foodBlueSprite, foodYellowSprite,
                                           foodPinkSprite};
  // A reused object may still show the snack of its last flight.
  for (const Ref<UISprite>& food : foods) food->Owner().SetActive(false);
  const auto color = static_cast<size_t>(Parameter<PieceColor>(parameters, 0).value_or(PieceColor::Unknown));
  // A missing colour counts as `Unknown`. Any number outside the array ends the effect here with
  // no snack showing; a negative one becomes huge in the cast and is caught as well.
  if (color >= foods.size()) co_return;
  foods[color]->Owner().SetActive(true);

  const Ref<SceneObject> self(&Owner());
  // Read on the first flight only, since a flight shrinks the object towards zero and a later
  // reading could take a shrunken scale for the original.
  if (!originalScale) originalScale = self->LocalScale();
  const Vec3 scale = *originalScale;
  // Handed over before the shrinking starts, so that the scale is put back on exit. The object may
  // be gone by then, hence the check.
  co_yield Fiber::OnExit{[self, scale] {
    if (self) self->SetLocalScale(scale);
  }};
  const Vec3 start = self->Position();
  const Vec3 end = Parameter<Vec3>(parameters, 1).value_or(start);
  // Both parts take 0.3 s. An object of scale 0.5 starts at 0.9 and shrinks to 0; without an end
  // position it shrinks on the spot.
  co_yield RunParallel(ScaleTransform(self, scale * 1.8f, {0, 0, 0}, scaleCurve, 0.3f),
                       MoveTransform(self, start, end, moveCurve, 0.3f));
}

void GroupEffect::Describe(TypeBuilder<GroupEffect>& type) {
  type.Base<SpawnedEffect>().Field("subEffects", &GroupEffect::subEffects);
}

Routine GroupEffect::AnimationLogic(EffectParameters parameters) {
  std::vector<Routine> waits;
  // Every effect is started before any is waited for, so they run side by side. All of them read
  // the same list, which is why it is not moved from.
  for (const Ref<SpawnedEffect>& effect : subEffects) {
    effect->StartEffect(false, parameters);
    waits.push_back(effect->WaitUntilFinished());
  }
  co_yield RunParallel(std::move(waits));
}

void AddedMoveEffect::Describe(TypeBuilder<AddedMoveEffect>& type) {
  type.Base<SpawnedEffect>().Field("movesScaleCurve", &AddedMoveEffect::movesScaleCurve);
}

Routine AddedMoveEffect::AnimationLogic(EffectParameters parameters) {
  const MovesCounter counter = Parameter<MovesCounter>(parameters, 0).value_or(nullptr);
  // Two cases end it at once: no function was passed, or the function knows of no counter.
  if (!counter || !counter()) co_return;
  const Ref<SceneObject> self(&Owner());
  const Vec3 start = self->Position();
  // The last flight left the object shrunk to nothing.
  self->SetLocalScale({1, 1, 1});
  const AnimationCurve easeIn = GameDatabaseLoaded() ? platform::Database::Curves().easeIn : AnimationCurve();
  const auto fly = [self, start, counter, easeIn](float p) {
    const std::optional<Vec3> target = counter();
    // With the counter gone, the object stays where it is for this step while the shrinking goes
    // on.
    if (!target) return;
    const float a = easeIn.IsEmpty() ? p : easeIn.Evaluate(p);
    // The way is measured from the fixed start to the present target: from x = 2 to x = 10, an
    // eased progress of 0.25 gives x = 4. The depth does not blend; it is 1 below the target's z
    // from the first step.
    self->SetPosition({start.x + (target->x - start.x) * a, start.y + (target->y - start.y) * a, target->z - 1});
  };
  co_yield RunParallel(ScaleTransform(self, {1, 1, 1}, {0, 0, 0}, movesScaleCurve, 0.4f),
                       Animate(0.4f, easeIn, fly, false));
}

}  // namespace tobrin::puzzle
