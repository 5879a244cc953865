#pragma once

#include "puzzle/pieces/piece.h"

namespace tobrin::puzzle {

// A snack that must be cleared before its count of moves runs out.
class TimeBomb final : public Piece {
 public:
  static void Describe(TypeBuilder<TimeBomb>& type);

  int TurnsLeft() const { return turnsLeft; }
  void SetTurnsLeft(int turns);

  void OnSpawned() override;
  void SetPieceColor(PieceColor color) override;
  Routine PlayParticles() override;
  int GetPoints(HitCause cause) const override;
  bool IsPartOfVictoryAnimation() const override { return false; }

 private:
  Ref<UILabel> counterLabel;
  int turnsLeft = 0;
};

}  // namespace tobrin::puzzle
