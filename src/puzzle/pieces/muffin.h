/*
 * Declares the wildcard piece, whose MovesUntilReady decides whether it can be dragged and whose
 * saved colours let a chain be undone.
 */
#pragma once

#include <utility>
#include <vector>

#include "puzzle/pieces/piece.h"

namespace tobrin::puzzle {

// A fixed wildcard that paints its neighbours in the colour of the chain it joins, and then rests for some moves.
class Muffin final : public Piece {
 public:
  static void Describe(TypeBuilder<Muffin>& type);

  void OnSpawned() override;
  void UpdateFromCellInfo(const Level::CellInfo& cellInfo) override;
  // Whatever colour is passed in, the muffin stays Unknown, so no caller can tint it.
  void SetPieceColor(PieceColor) override { Piece::SetPieceColor(PieceColor::Unknown); }

  bool IsDraggable() const override { return MovesUntilReady < 1 && !IsUnderSlug(); }
  bool IsShuffleable() const override { return false; }
  bool CompatibleWithColor(PieceColor) const override { return true; }
  bool HasGravity() const override { return false; }
  bool Removable() const override { return false; }

  void OnAddedToChain(const std::vector<Ref<Hex>>& chain) override;
  void OnRemovedFromChain() override;
  void PreMove() override;
  void UpdateState();

  // Zero means open. PreMove lowers it by one, and sets it to Cooldown after a chain.
  int MovesUntilReady = 0;
  int Cooldown = 2;

 private:
  void UpdateSprites() override {}
  void PaintNeighbours(const Hex& cell, PieceColor color);

  Ref<SceneObject> gfxPivot, badge;
  Ref<UILabel> counterLabel;
  // Neighbours with their colours from before the painting; emptied by PreMove without being
  // restored.
  std::vector<std::pair<Ref<Piece>, PieceColor>> originalColors;
  bool isPartOfResolvedChain = false;
};

}  // namespace tobrin::puzzle
