#pragma once

#include <vector>

#include "engine/scene/animation_curve.h"
#include "puzzle/pieces/piece.h"

namespace tobrin::puzzle {

// A piece that stays where it is and joins no chain.
class FixedPiece : public Piece {
 public:
  static void Describe(TypeBuilder<FixedPiece>& type) { type.Base<Piece>(); }

  bool IsDraggable() const override { return false; }
  bool HasGravity() const override { return false; }
  bool IsPartOfVictoryAnimation() const override { return false; }
};

// A block of chocolate, which loses one layer in each resolution that hits it.
class Obstacle final : public FixedPiece {
 public:
  static void Describe(TypeBuilder<Obstacle>& type);

  int HitsLeft() const { return layers; }
  void SetHitsLeft(int hits) { layers = hits; }
  void UpdateSprite();

  void UpdateFromCellInfo(const Level::CellInfo& cellInfo) override;
  bool CanBeRemoved(HitCause) const override { return HitsLeft() < 1; }
  bool IsShuffleable() const override { return false; }
  int GetPoints(HitCause cause) const override;
  void Hit(Hex& atCell, const HitInfo& info) override;
  void AnimateHitState() override;
  void ResetHitState() override { wasHit = false; }

 private:
  std::vector<Ref<SceneObject>> pivotPerHitpoint;  // the looks for one layer, two, ...
  bool wasHit = false;
};

// The web that a jumper monster lives on.
class JumperMonsterObstacle final : public FixedPiece {
 public:
  static void Describe(TypeBuilder<JumperMonsterObstacle>& type) { type.Base<FixedPiece>(); }

  bool CanBeRemoved(HitCause) const override { return true; }
  bool IsShuffleable() const override { return false; }
  int GetPoints(HitCause cause) const override;
};

// What a stomp monster leaves behind. No hit removes it, but it dries up.
class KetchupStain final : public FixedPiece {
 public:
  static constexpr int kLife = 2;

  static void Describe(TypeBuilder<KetchupStain>& type);

  void OnSpawned() override;
  bool Removable() const override { return false; }

  int TurnsLeftToLive() const { return turnsToLive; }
  void CountDownLife() { --turnsToLive; }
  void RefreshLife() { turnsToLive = kLife; }
  Routine AnimateFadeOut();

 private:
  int turnsToLive = kLife;
  Ref<SceneObject> stain;
  AnimationCurve stainDissapear;
};

}  // namespace tobrin::puzzle
