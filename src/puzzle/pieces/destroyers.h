#pragma once

#include <vector>

#include "puzzle/pieces/piece.h"

// The two pieces that join a chain of any colour and go off at its end.
namespace tobrin::puzzle {

class WildPiece : public Piece, public IFlyIn {
 public:
  static void Describe(TypeBuilder<WildPiece>& type) { type.Base<Piece>(); }

  bool IsShuffleable() const override { return false; }
  bool CanBeMovedToChainEnd() const override { return true; }
  bool CompatibleWithColor(PieceColor) const override { return true; }
  Routine AnimateFlyin(Vec3 pos) override;
};

// Hits every snack of one colour, and the blocks and webs beside them.
class ColorDestroyer final : public WildPiece {
 public:
  static void Describe(TypeBuilder<ColorDestroyer>& type);

  void OnSpawned() override;
  void SetPieceColor(PieceColor) override { Piece::SetPieceColor(PieceColor::Unknown); }
  void Cascade(Hex& atCell, const HitInfo& info) override;
  Routine AnimateRemoval() override;

  using Piece::GetPieceColor;
  // The colour that this hit makes it destroy.
  PieceColor GetPieceColor(const HitInfo& info) const;

 private:
  Routine PlayRandomAnimationCr() override;

  Ref<SceneObject> gfxPivot;
  // Both are of the latest cascade.
  std::vector<Vec3> effectPositions;
  HitInfo hitInfo;
  bool activated = false;
};

// Hits the cells around it.
class WarBee final : public WildPiece {
 public:
  static void Describe(TypeBuilder<WarBee>& type) { type.Base<WildPiece>(); }

  void Cascade(Hex& atCell, const HitInfo& info) override;
  Routine AnimateRemoval() override;
};

}  // namespace tobrin::puzzle
