/*
 * Counts down the hits that the ice still takes and shows the number on a label. Real hits lower
 * turnsLeft, while previewed ones gather in previewHits and only change what the label shows.
 * SetTurnsLeft is the one place that writes the count and redraws the label, so it also serves to
 * refresh a preview. Hit has to run before CanBeRemoved is asked, as that reads the lowered count.
 */
#include "puzzle/pieces/fill_spot.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "engine/effects/particle_system.h"
#include "engine/scene/scene_object.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/game_constants.h"
#include "puzzle/pieces/piece_board.h"
#include "ui/common/shown.h"
#include "ui/text/ui_label.h"

namespace tobrin::puzzle {

using namespace FiberAnimation;

namespace {

// Dealt whatever the chain's length: a count of 12 goes to 7, 2 and then -3, so the third cascade
// breaks the ice.
constexpr int kCascadeHits = 5;

}  // namespace

void FillSpot::Describe(TypeBuilder<FillSpot>& type) {
  type.Base<Piece>()
      .Field("counterLabel", &FillSpot::counterLabel)
      .Field("counterSelectedColor", &FillSpot::counterSelectedColor)
      .Field("particleEffect", &FillSpot::particleEffect)
      .Field("ice", &FillSpot::ice)
      .Field("wobblePreviewCounterCurve", &FillSpot::wobblePreviewCounterCurve)
      .Field("afterShakeCounterCurve", &FillSpot::afterShakeCounterCurve);
}

void FillSpot::OnCreate() {}

void FillSpot::OnSpawned() {
  if (counterLabel) counterStartColor = counterLabel->GetColor();
  Piece::OnSpawned();
  // AnimateRemoval hides the ice, so it is shown again on spawning.
  SetShown(ice, true);
}

void FillSpot::OnDisable() {
  attentionFiber.Terminate();
  iceShakeFiber.Terminate();
}

void FillSpot::UpdateFromCellInfo(const Level::CellInfo& cellInfo) { SetTurnsLeft(cellInfo.fillAmount); }

// Adds to the count already there, so it must follow UpdateFromCellInfo, which overwrites it.
void FillSpot::UpdateWithHardLevelInfo(const HardLevelParameters& hardLevelInfo) {
  SetTurnsLeft(turnsLeft + hardLevelInfo.goalAmountToAd);
}

void FillSpot::SetTurnsLeft(int turns) {
  turnsLeft = turns;
  if (!counterLabel) return;
  // With 9 turns left and 4 previewed hits the label reads 5 in the selected colour; with 12
  // previewed it reads 0. It is still visible then, as only the real count hides it.
  const int shown = std::max(turns - previewHits, 0);
  const std::string text = std::to_string(shown);
  // Compared before the new text is set, so the counter wobbles only when the number changes.
  if (counterLabel->Text() != text) attentionFiber.Start(ShakeCounter(0.7f, wobblePreviewCounterCurve));
  counterLabel->SetColor(shown < turnsLeft ? counterSelectedColor : counterStartColor);
  counterLabel->SetText(text);
  counterLabel->Owner().SetActive(turnsLeft > 0);
}

bool FillSpot::CanBeRemoved(HitCause cause) const {
  return cause == HitCause::SplashDamage ? IsUnderSlug() : turnsLeft < 1;
}

bool FillSpot::CompatibleWithColor(PieceColor otherColor) const {
  return !IsUnderSlug() && Piece::CompatibleWithColor(otherColor);
}

int FillSpot::GetPoints(HitCause cause) const {
  if (!CanBeRemoved(cause) || cause == HitCause::SplashDamage) return 0;
  return GameConstants::kPointsFillSpot;
}

void FillSpot::Hit(Hex& atCell, const HitInfo& info) {
  if (atCell.Trapped()) return;
  // A real hit drops the preview first, or SetTurnsLeft would subtract the same chain twice from
  // the number shown.
  if (!info.preview) previewHits = 0;
  switch (info.cause) {
    case HitCause::DragChain:
      // Trapped cells do not count: a chain of 7 with 2 trapped deals 5.
      TakeHits(std::max(info.dragChainLength - info.dragChainTrappedLength, 0), info.preview);
      break;
    case HitCause::Cascade: TakeHits(kCascadeHits, info.preview); break;
    case HitCause::SplashDamage:
      if (IsUnderSlug()) SetTurnsLeft(0);
      break;
    case HitCause::None: break;
  }
}

void FillSpot::TakeHits(int hits, bool preview) {
  if (preview) {
    // Adds up, as one preview may bring both the chain and cascades. The label follows at the next
    // PreviewHitState.
    previewHits += hits;
  } else {
    PlaySound(&SoundDatabase::iceHit);
    SetTurnsLeft(turnsLeft - hits);
  }
}

void FillSpot::AnimateHitState() {
  // Broken ice has its own show in AnimateRemoval.
  if (turnsLeft < 1) return;
  if (particleEffect) particleEffect->Play();
  iceShakeFiber.Start(ShakeIce(Owner().Position().x * 2));
  attentionFiber.Start(ShakeCounter(0.6f, afterShakeCounterCurve));
}

Routine FillSpot::ShakeIce(float phase) {
  co_yield ShakeLocalPosition(Ref<SceneObject>(&Owner()), Owner().LocalPosition(), {}, 0.5f, 10, 40, phase);
}

Routine FillSpot::ShakeCounter(float fromScale, AnimationCurve curve) {
  if (!counterLabel) co_return;
  const Ref<UILabel> label = counterLabel;
  // Puts the label upright and at full size when the fiber ends, so a shake cut short does not
  // leave it shrunken.
  co_yield Fiber::OnExit{[label] {
    if (!label) return;
    label->Owner().SetLocalScale({1, 1, 0.987f});
    label->Owner().SetLocalEulerAngles({0, 0, 0});
  }};
  co_yield ScaleTransform(Ref<SceneObject>(&label->Owner()), Vec3(fromScale), {1, 1, 1}, curve, 0);
}

Routine FillSpot::AnimateSelected() {
  PlaySound(&SoundDatabase::iceDragOver);
  return Piece::AnimateSelected();
}

Routine FillSpot::AnimateRemoval() {
  PlaySound(&SoundDatabase::iceClear);
  if (particleEffect) particleEffect->Play();
  SetShown(ice, false);
  co_yield ShakeIce(0);
  co_yield Piece::AnimateRemoval();
}

}  // namespace tobrin::puzzle
