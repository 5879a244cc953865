#pragma once

#include <memory>
#include <vector>

#include "engine/assets/template.h"
#include "engine/scene/animation_curve.h"
#include "puzzle/level/piece_type.h"

namespace tobrin::ui {
class UIFontStyle;
}

namespace tobrin::puzzle {

// What there is to look up by the type and the colour of a piece: `Database::Get<PiecesDatabase>()`.
class PiecesDatabase final : public Asset, public ICheckedContent {
 public:
  // The share of the plain snacks that keep moving while they lie idle.
  static inline float AnimatedPiecesPercentage = 0.1f;

  static void Describe(TypeBuilder<PiecesDatabase>& type);

  // Unlike HasColor, this leaves out the frozen piece, whose effects are those of ice.
  static bool PieceHasColor(PieceType type);
  static PieceType GetPowerBeeFromTypeWithSameColor(PieceType type);
  // Not symmetric.
  static bool AreTypesDragCompatible(PieceType a, PieceType b);

  // Null for the two types that are no piece.
  const std::shared_ptr<Template>& GetPrefabForType(PieceType type) const;
  // What copying the pieces planned, once a level is left: the next level plans the kinds that it plays.
  void LetGoOfPlans() const;
  Color GetSystemColorForPiece(PieceType type, PieceColor color) const;
  Color GetSystemDarkColorForPiece(PieceType type, PieceColor color) const;
  const std::shared_ptr<UIFontStyle>& GetFontStyleForPiece(PieceType type, PieceColor color) const;
  Color GetBlastColor(PieceColor color) const;

  void CheckContent() const override;

  AnimationCurve selectAnimCurve, unselectAnimCurve, sleepAnimCurve, dropStartAnimcurve, dropEndWobble;

 private:
  std::vector<std::shared_ptr<Template>> piecePrefabs;
  std::vector<Color> systemColorsPerColor, systemDarkColorsPerColor, blastColorPerColor;
  std::vector<std::shared_ptr<UIFontStyle>> fontStylePerColor;
};

}  // namespace tobrin::puzzle
