/*
 * Flies a sprite from a cleared piece to the place where it is counted. The controller turns a
 * colour into a kind of flight, makes a copy of the flight prefab and hands over to its
 * AnimatePiece. That looks up the sprite and curves for the kind in the shared asset, then moves
 * and scales the copy, which destroys itself at the end. The work is done in nested routines, so a
 * caller that yields the outermost one waits for the whole flight.
 */
#include "level/hud/collected_objective.h"

#include <fmt/format.h>

#include "base/enum_name.h"
#include "base/type_builder.h"
#include "boot/fibers/fiber.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/scene/scene_object.h"
#include "level/session/level_session.h"
#include "puzzle/level/level.h"
#include "ui/sprites/ui_sprite.h"

namespace tobrin::puzzle {

void Describe(TypeBuilder<CollectedObjectiveAnimationType>& type) {
  using enum CollectedObjectiveAnimationType;
  type.FullName("CollectedObjectiveAnimationType")
      .Values({{"Waffle", Waffle},
               {"Casserole", Casserole},
               {"FoodRed", FoodRed},
               {"FoodBlue", FoodBlue},
               {"FoodGreen", FoodGreen},
               {"FoodPink", FoodPink},
               {"FoodYellow", FoodYellow}});
}

}  // namespace tobrin::puzzle

namespace tobrin::level {

namespace FA = boot::FiberAnimation;
namespace FH = boot::FiberHelper;
using puzzle::CollectedObjectiveAnimationType;
using puzzle::PieceColor;

namespace {

// Returns one of its two arguments by reference, so the result lives no longer than they do;
// AnimatePiece copies it.
const AnimationCurve& OrDefault(const AnimationCurve& curve, const AnimationCurve& fallback) {
  return curve.IsEmpty() ? fallback : curve;
}

bool PlaysSlowCollections() {
  const auto* session = ManagerRepository::Find<LevelSession>();
  // Without a session or a level the answer is false and the normal curves are used.
  return session && session->Level() && session->Level()->useSlowCollectionAnimations;
}

}  // namespace

void CollectedObjectiveAsset::Describe(TypeBuilder<CollectedObjectiveAsset>& type) {
  using T = CollectedObjectiveAsset;
  type.FullName("CollectedObjectiveAnimationAssets.CollectedObjectiveAsset")
      .Field("Type", &T::Type)
      .Field("SpriteName", &T::SpriteName)
      .Field("SpriteSize", &T::SpriteSize)
      .Field("TravelCurve", &T::TravelCurve)
      .Field("TravelCurveSlow", &T::TravelCurveSlow)
      .Field("ScaleCurve", &T::ScaleCurve)
      .Field("ScaleCurveSlow", &T::ScaleCurveSlow)
      .Field("YPositionOffset", &T::YPositionOffset);
}

void CollectedObjectiveAnimationAssets::Describe(TypeBuilder<CollectedObjectiveAnimationAssets>& type) {
  using T = CollectedObjectiveAnimationAssets;
  type.Base<Asset>()
      .FullName("CollectedObjectiveAnimationAssets")
      .Field("DefaultTravelCurve", &T::DefaultTravelCurve)
      .Field("DefaultScaleCurve", &T::DefaultScaleCurve)
      .Field("AnimationAssets", &T::AnimationAssets);
}

const CollectedObjectiveAsset& CollectedObjectiveAnimationAssets::EntryFor(CollectedObjectiveAnimationType kind) const {
  // With two entries of the same kind the earlier one wins. The returned reference points into
  // AnimationAssets and holds only while that list is unchanged.
  for (const CollectedObjectiveAsset& entry : AnimationAssets) {
    if (entry.Type == kind) return entry;
  }
  throw KeyError("[CollectedObjectiveAnimationAssets] Asset is missing for type: " + EnumName(kind));
}

void CollectedObjectiveAnimationAssets::CheckContent() const {
  // These two are the last fallback of AnimatePiece, so they cannot be empty themselves. The
  // curves of single entries may be.
  if (DefaultTravelCurve.IsEmpty() || DefaultScaleCurve.IsEmpty()) {
    throw ArgumentError("the default travel and scale curves need keys");
  }
}

// A flight

void CollectedObjectiveAnimationToScoreBar::Describe(TypeBuilder<CollectedObjectiveAnimationToScoreBar>& type) {
  using T = CollectedObjectiveAnimationToScoreBar;
  type.Base<Component>()
      .FullName("CollectedObjectiveAnimationToScoreBar")
      .Field("collectedObjectiveAnimationAssets", &T::collectedObjectiveAnimationAssets)
      .Field("animationSprite", &T::animationSprite);
}

Routine CollectedObjectiveAnimationToScoreBar::AnimatePiece(CollectedObjectiveAnimationType kind, Vec3 posFrom,
                                                            Vec3 posTo, float specialZPosition, float duration) {
  // A missing entry fails the flight before its object is bound to it, so the object stays for the report.
  const CollectedObjectiveAsset& entry = collectedObjectiveAnimationAssets->EntryFor(kind);
  animationSprite->SetSpriteName(entry.SpriteName);
  animationSprite->SetSize(entry.SpriteSize);
  const bool slow = PlaysSlowCollections();
  const auto& assets = *collectedObjectiveAnimationAssets;
  // An empty slow curve falls back to the default one, not to the entry's normal curve. An entry
  // with only TravelCurve filled therefore travels by DefaultTravelCurve on a slow level.
  const AnimationCurve travel = OrDefault(slow ? entry.TravelCurveSlow : entry.TravelCurve, assets.DefaultTravelCurve);
  const AnimationCurve scale = OrDefault(slow ? entry.ScaleCurveSlow : entry.ScaleCurve, assets.DefaultScaleCurve);
  // Added to both ends, so it shifts the whole path in depth without tilting it.
  const Vec3 lift{0, 0, specialZPosition};
  // YPositionOffset has no default to fall back on, unlike the other two curves.
  co_yield Animate(posFrom + lift, posTo + lift, travel, scale, entry.YPositionOffset, duration);
}

// The curves are taken by value because the routine goes on running after the caller's own copies
// may be gone.
Routine CollectedObjectiveAnimationToScoreBar::Animate(Vec3 posSource, Vec3 posDest, AnimationCurve travelCurve,
                                                       AnimationCurve scaleCurve, AnimationCurve yPositionOffsetCurve,
                                                       float duration) {
  const Ref<SceneObject> object(&Owner());
  // Set up before the movement starts, so that a flight stopped halfway removes its object too.
  // The object is checked first because something else may have destroyed it by then.
  co_yield Fiber::OnExit{[object] {
    if (object) object->Destroy();
  }};
  // Travel and scale run side by side. With a duration of 0 each follows the length of its own
  // curve, so one can end before the other.
  co_yield FH::RunParallel(FA::Animate(duration, travelCurve,
                                       [object, posSource, posDest, arc = yPositionOffsetCurve](float t) {
                                         // The object can disappear during the flight; the
                                         // remaining steps then do nothing.
                                         if (!object) return;
                                         const float lift = arc.Evaluate(t) * 2;
                                         // The arc is doubled and added to the straight line in
                                         // world y. Going from y = 0 to y = 10, at t = .5 with an
                                         // arc value of .5, the sprite is at 5 + 1 = 6. The arc
                                         // has to come back to 0 at t = 1 for the sprite to land
                                         // exactly on posDest.
                                         object->SetPosition(posSource + (posDest - posSource) * t + Vec3(0, lift, 0));
                                       }),
                           FA::ScaleTransform(object, Vec3(0), Vec3(1), scaleCurve, duration));
  co_yield AnimateDisappearing();
}

// Leaves the sprite at its destination for one frame before the exit handler destroys it. Being
// virtual, it is the place for a subclass to add a longer ending, which Animate waits for.
Routine CollectedObjectiveAnimationToScoreBar::AnimateDisappearing() { co_yield FH::WaitForFrames(1); }

// The controller

void CollectedObjectiveController::Describe(TypeBuilder<CollectedObjectiveController>& type) {
  type.Base<Component>()
      .FullName("CollectedObjectiveController")
      .Field("collectedObjectiveAnimationToScoreBarPrefab",
             &CollectedObjectiveController::collectedObjectiveAnimationToScoreBarPrefab);
}

std::optional<CollectedObjectiveAnimationType> CollectedObjectiveController::KindOf(PieceColor color) {
  switch (color) {
    case PieceColor::Red: return CollectedObjectiveAnimationType::FoodRed;
    case PieceColor::Green: return CollectedObjectiveAnimationType::FoodGreen;
    case PieceColor::Blue: return CollectedObjectiveAnimationType::FoodBlue;
    case PieceColor::Yellow: return CollectedObjectiveAnimationType::FoodYellow;
    case PieceColor::Pink: return CollectedObjectiveAnimationType::FoodPink;
    // Any colour without a food sprite of its own ends up here, PieceColor::Unknown included.
    default: return std::nullopt;
  }
}

Routine CollectedObjectiveController::AnimateLarvaToScoreBar(PieceColor color, Vec3 posFrom, Vec3 posTo) {
  const auto kind = KindOf(color);
  // A colour without a kind ends the routine quietly, before any object is created.
  if (!kind) co_return;
  co_yield AnimatePieceToPosition(*kind, posFrom, posTo, 0);
}

Routine CollectedObjectiveController::AnimatePieceToPosition(CollectedObjectiveAnimationType kind, Vec3 posFrom,
                                                             Vec3 posTo, float specialZPosition) {
  const Ref<CollectedObjectiveAnimationToScoreBar> flight = InstantiateAnimation();
  // The duration of 0 leaves the timing to the curves in the asset.
  co_yield flight->AnimatePiece(kind, posFrom, posTo, specialZPosition, 0);
}

Ref<CollectedObjectiveAnimationToScoreBar> CollectedObjectiveController::InstantiateAnimation() {
  // Instantiated without a parent, so the copy does not move with the controller and its world
  // positions hold. It also inherits no layer, which is why the next step sets the controller's
  // own.
  const Ref<SceneObject> copy = collectedObjectiveAnimationToScoreBarPrefab->Instantiate();
  copy->SetLayerRecursively(Owner().Layer());
  // The component has to sit on the prefab's top object, since AnimatePieceToPosition uses the
  // result without checking it.
  return copy->GetComponent<CollectedObjectiveAnimationToScoreBar>();
}

}  // namespace tobrin::level
