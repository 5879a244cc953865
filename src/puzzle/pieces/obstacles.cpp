/*
 * Gives the blocking pieces their hit points, looks and effects. For an obstacle, Hit lowers the
 * count first and AnimateHitState then shows what is left, so the picture follows the rules and
 * not the reverse. A ketchup stain has a life in turns instead and shrinks away at its end.
 */
#include "puzzle/pieces/obstacles.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/scene_object.h"
#include "puzzle/cosmetic_random.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/game_constants.h"
#include "ui/common/shown.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;

void Obstacle::Describe(TypeBuilder<Obstacle>& type) {
  type.Base<FixedPiece>().Field("pivotPerHitpoint", &Obstacle::pivotPerHitpoint);
}

void Obstacle::UpdateFromCellInfo(const Level::CellInfo& cellInfo) {
  // A level value of 0 still gives an obstacle that takes one hit.
  SetHitsLeft(std::max(cellInfo.fillAmount, 1));
  UpdateSprite();
}

void Obstacle::UpdateSprite() {
  if (pivotPerHitpoint.empty()) return;
  // Clamped to the pivots there are: with three, 5 hits left shows the third, and 0 left still
  // shows the first.
  const size_t shown = static_cast<size_t>(std::clamp(HitsLeft(), 1, static_cast<int>(pivotPerHitpoint.size())));
  for (size_t i = 0; i < pivotPerHitpoint.size(); ++i) {
    SetShown(pivotPerHitpoint[i], i + 1 == shown);
  }
}

int Obstacle::GetPoints(HitCause) const { return GameConstants::kPointsForObstacle; }

void Obstacle::Hit(Hex&, const HitInfo& info) {
  // One hit counts until wasHit is reset, however many blasts reach the cell, and a preview
  // changes nothing.
  if (wasHit || info.preview) return;
  wasHit = true;
  SetHitsLeft(HitsLeft() - 1);
}

void Obstacle::AnimateHitState() {
  PlaySound(&SoundDatabase::chocolateRemove);
  const Ref<SceneObject> self(&Owner());
  animFiber.Start(ShakeLocalPosition(self, Owner().LocalPosition(), {}, 0.4f, 5, 25, Owner().Position().x * 0.5f));
  EffectManager::SpawnRockBlast(Owner().Position(), Owner().Layer());
  UpdateSprite();
}

int JumperMonsterObstacle::GetPoints(HitCause) const { return GameConstants::kPointsForObstacle; }

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {

void KetchupStain::Describe(TypeBuilder<KetchupStain>& type) {
  type.Base<FixedPiece>().Field("stain", &KetchupStain::stain).Field("stainDissapear", &KetchupStain::stainDissapear);
}

void KetchupStain::OnSpawned() {
  Piece::OnSpawned();
  // Undoes the shrinking of AnimateFadeOut, without which a reused stain would stay invisible.
  if (stain) stain->SetLocalScale({1, 1, 1});
  turnsToLive = kLife;
}

Routine KetchupStain::AnimateFadeOut() {
  // The random wait keeps stains that go together from vanishing in step.
  co_yield FiberHelper::Wait(CosmeticRandom().Range(0.0f, 0.4f));
  if (stain) co_yield ScaleTransform(stain, stain->LocalScale(), {0, 0, 0}, stainDissapear, 0.4f);
}

}  // namespace tobrin::puzzle
