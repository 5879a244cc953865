/*
 * Turns a hit on one of the two wild pieces into hits on other cells, and later plays its exit.
 * Cascade only marks the cells it reaches, through Hex::CalculateHitState, and AnimateRemoval does
 * the showing. ColorDestroyer joins the two by state: Cascade stores the hit and the places of its
 * targets, and AnimateRemoval plays from what the latest Cascade left there. WarBee keeps nothing
 * between the two calls.
 */
#include "puzzle/pieces/destroyers.h"

#include <numbers>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/piece_board.h"
#include "views/animation/camera_shaker.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;
using namespace FiberHelper;

// Not a coroutine itself: the sound plays as soon as this is called, and only the flight is in the
// routine handed back.
Routine WildPiece::AnimateFlyin(Vec3 pos) {
  PlaySound(&SoundDatabase::powerFoodCreate);
  return FlyTo(Ref<SceneObject>(&Owner()), pos);
}

void ColorDestroyer::Describe(TypeBuilder<ColorDestroyer>& type) {
  type.Base<WildPiece>().Field("gfxPivot", &ColorDestroyer::gfxPivot);
}

// AnimateRemoval leaves the pivot at 1.5 times its size and `activated` set, so both are put back
// here. The flag has to be cleared before the fiber starts, as its loop ends at once when it is
// set.
void ColorDestroyer::OnSpawned() {
  if (gfxPivot) gfxPivot->SetLocalScale({1, 1, 1});
  activated = false;
  Piece::OnSpawned();
  randomAnimationFiber.Start(PlayRandomAnimationCr());
}

Routine ColorDestroyer::PlayRandomAnimationCr() {
  while (!activated) {
    co_yield Wait(CosmeticRandom().Range(5.0f, 8.0f));
    // Asked again because a removal may have begun during the wait.
    if (!activated) PlayThenLoop("random", "idle");
  }
}

PieceColor ColorDestroyer::GetPieceColor(const HitInfo& info) const {
  PieceColor color = PieceColor::Unknown;
  if (info.cause != HitCause::Cascade) {
    color = info.dragChainColor;
  } else if (!info.afterMath) {
    color = info.lastCascadingColor;
  }
  // Set off by what has no colour (a war bee, a booster, a chain of specials): the chain's colour, or the board's.
  if (color == PieceColor::Unknown) color = info.dragChainColor;
  if (color != PieceColor::Unknown || !gameBoard) return color;
  Cells cells = gameBoard->BoardCells();
  if (cells.empty()) return PieceColor::Unknown;
  // Only the local list is shuffled. If the drawn cell has no coloured piece, the first coloured
  // one in shuffled order is taken, so Unknown comes back only when no piece on the board has a
  // colour.
  Random::Generator().Shuffle(cells);
  const Ref<Hex>& drawn = cells[static_cast<size_t>(Random::Range(0, static_cast<int>(cells.size())))];
  if (drawn->piece && drawn->piece->GetPieceColor() != PieceColor::Unknown) return drawn->piece->GetPieceColor();
  for (const Ref<Hex>& cell : cells) {
    if (cell->piece && cell->piece->GetPieceColor() != PieceColor::Unknown) return cell->piece->GetPieceColor();
  }
  return PieceColor::Unknown;
}

void ColorDestroyer::Cascade(Hex&, const HitInfo& info) {
  effectPositions.clear();
  Cells targets;
  for (const PieceType type : {PieceType::TimeBomb, PieceType::Normal, PieceType::Present, PieceType::PowerPiece}) {
    std::ranges::copy(gameBoard->GetCellsWithPieceType(type), std::back_inserter(targets));
  }
  hitInfo = info;
  ++hitInfo.powerbeeMultiplier;
  hitInfo.cause = HitCause::Cascade;
  // Targets go off one after another: with info.timing at 5 the base is 25, and the matching cells
  // get 26, 27, 28. In the aftermath they all get 0.
  hitInfo.timing = info.afterMath ? 0 : info.timing + 20;
  // Asks with the incoming `info`, since hitInfo.cause is already Cascade and would pick the last
  // cascading colour over the chain's. It is asked once for all targets, because a colour drawn at
  // random could differ from call to call.
  const PieceColor color = GetPieceColor(info);
  for (const Ref<Hex>& cell : targets) {
    if (!cell->piece || cell->piece->GetPieceColor() != color) continue;
    if (!info.afterMath) ++hitInfo.timing;
    cell->CalculateHitState(hitInfo);
    // An obstacle beside two targets is hit once for each of them.
    for (const Ref<Hex>& neighboor : cell->GetActiveNeighboors()) {
      if (neighboor->HasPieceOfType(PieceType::Obstacle) ||
          neighboor->HasPieceOfType(PieceType::JumperMonsterObstacle)) {
        neighboor->CalculateHitState(hitInfo);
      }
    }
    effectPositions.push_back(cell->piece ? cell->piece->Owner().Position() : cell->Position());
  }
}

Routine ColorDestroyer::AnimateRemoval() {
  activated = true;
  randomAnimationFiber.Terminate();
  if (HasAnimation("active")) RigExtensions::PlayAnimation(*Rig(), 1, "active", false);
  if (!hitInfo.afterMath && !hitInfo.preview) PlaySound(&SoundDatabase::multicolorMuffinAction);
  const float swell = hitInfo.afterMath ? 0.1f : 1;
  if (gfxPivot) {
    const Ref<SceneObject> pivot = gfxPivot;
    co_yield Animate(swell, [pivot](float t) {
      // Grows along a quarter sine, from 1 at t = 0 to 1.5 at t = 1.
      const float scale = 1 + 0.5f * std::sin(t * std::numbers::pi_v<float> / 2);
      pivot->SetLocalScale({scale, scale, scale});
    });
  }
  EffectManager::SpawnToppingExplosion(InFront(1), Owner().Layer());
  PlaySound(&SoundDatabase::foodPop);
  co_yield ScaleTransform(Ref<SceneObject>(&Owner()), Owner().LocalScale(), {0, 0, 0}, {}, 0.05f);
  // In the aftermath the pops come all at once, with one sound for them all.
  if (hitInfo.afterMath) PlaySound(&SoundDatabase::foodPop);
  for (const Vec3 at : effectPositions) {
    if (!hitInfo.afterMath) PlaySound(&SoundDatabase::foodPop);
    EffectManager::SpawnToppingExplosion(at, Owner().Layer());
    if (!hitInfo.afterMath) co_yield Wait(0.05f);
  }
}

// The blast is centred on `atCell`, the cell that was hit, which need not be the one the bee lies
// in. Cells without a piece are passed over, so honey on them stays.
void WarBee::Cascade(Hex& atCell, const HitInfo& info) {
  HitInfo passed = info;
  ++passed.powerbeeMultiplier;
  passed.cause = HitCause::Cascade;
  passed.lastCascadingColor = PieceColor::Unknown;  // a war bee has no colour to hand on
  for (const Ref<Hex>& neighboor : atCell.GetNeighboors()) {
    if (neighboor->piece) neighboor->CalculateHitState(passed);
  }
}

Routine WarBee::AnimateRemoval() {
  EffectManager::SpawnBlast(InFront(), Owner().Layer(), PieceColor::Unknown, PieceType::Unknown);
  PlaySound(&SoundDatabase::BombExplosion);
  // Runs on the pool, so the bee starts to shrink without waiting for the shake to end.
  FiberCtrl::Pool().Run(CameraShaker::ShakeDecreasing(0.5f, 10, 30, 0, false));
  co_yield ScaleTransform(Ref<SceneObject>(&Owner()), Owner().LocalScale(), {0, 0, 0}, {}, 0.25f);
}

}  // namespace tobrin::puzzle
