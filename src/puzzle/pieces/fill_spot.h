/*
 * Declares the iced piece, whose state is a real count of remaining turns and a separate tally of
 * previewed hits that ResetHitState clears.
 */
#pragma once

#include "engine/scene/animation_curve.h"
#include "puzzle/pieces/piece.h"

namespace tobrin::engine {
class ParticleSystem;
}

namespace tobrin::puzzle {

// A snack in ice. A chain through it deals as many hits as it is long, and it clears once it has taken enough.
class FillSpot final : public Piece {
 public:
  static void Describe(TypeBuilder<FillSpot>& type);

  int TurnsLeft() const { return turnsLeft; }
  void SetTurnsLeft(int turns);
  void UpdateWithHardLevelInfo(const HardLevelParameters& hardLevelInfo);

  void OnSpawned() override;
  void UpdateFromCellInfo(const Level::CellInfo& cellInfo) override;

  bool CanBeRemoved(HitCause cause) const override;
  // Agrees with CanBeRemoved: splash damage matters only under a slug, and there it clears the ice
  // whatever the count.
  bool CanBeHit(HitCause cause) const override { return cause != HitCause::SplashDamage || IsUnderSlug(); }
  bool CompatibleWithColor(PieceColor otherColor) const override;
  int GetPoints(HitCause cause) const override;
  bool HasGravity() const override { return false; }
  bool IsPartOfVictoryAnimation() const override { return false; }

  void Hit(Hex& atCell, const HitInfo& info) override;
  // Passes the count back unchanged, just to redraw the label less previewHits.
  void PreviewHitState() override { SetTurnsLeft(turnsLeft); }
  void AnimateHitState() override;
  Routine AnimateRemoval() override;
  void ResetHitState() override { previewHits = 0; }

 private:
  void OnCreate() override;
  void OnUpdate() override { attentionFiber.Step(); }
  void OnDisable() override;
  Routine AnimateSelected() override;

  void TakeHits(int hits, bool preview);
  Routine ShakeCounter(float fromScale, AnimationCurve curve);
  Routine ShakeIce(float phase);

  Ref<UILabel> counterLabel;
  Color counterSelectedColor, counterStartColor;
  Ref<ParticleSystem> particleEffect;
  Ref<SceneObject> ice;
  AnimationCurve wobblePreviewCounterCurve, afterShakeCounterCurve;
  // May fall below zero when a hit deals more than was left; anything under 1 counts as broken.
  int turnsLeft = 0;
  int previewHits = 0;  // that the chain under the finger would deal
  // In the manual bucket, so it advances only when OnUpdate steps it, unlike iceShakeFiber, which
  // is not stepped here.
  Fiber attentionFiber{FiberBucket::Manual};
  Fiber iceShakeFiber;
};

}  // namespace tobrin::puzzle
