#pragma once

#include "puzzle/pieces/piece.h"

namespace tobrin::engine {
class ParticleSystem;
}

namespace tobrin::puzzle {

// The casserole, which the player brings down to the bottom of the board.
class DropPiece final : public Piece {
 public:
  static void Describe(TypeBuilder<DropPiece>& type);

  void OnSpawned() override;
  Routine PlayParticles() override;
  bool Removable() const override { return false; }
  bool IsDraggable() const override { return false; }
  void ToggleTrailParticles(bool emit);

 private:
  void OnStartDropTravel() override;
  void OnFinishDropTravel() override { ToggleTrailParticles(false); }

  Ref<ParticleSystem> smokeParticles, trailParticles;
};

}  // namespace tobrin::puzzle
