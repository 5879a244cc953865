/*
 * Serves the template of each piece type and the colours and font styles that go with it.
 * Templates are indexed by type; the colour tables are indexed by colour, after ColorIndex has
 * sent types without one to the Unknown entry. A missing colour entry throws, whereas a missing
 * template comes back empty. CheckContent holds the tables to the sizes that these lookups expect.
 */
#include "puzzle/databases/pieces_database.h"

#include <fmt/format.h>

#include "base/error.h"
#include "base/type_builder.h"
#include "ui/text/ui_font_style.h"

namespace tobrin::puzzle {
namespace {

// Rests on Fridge being the last piece type, as the next line does on Unknown being the last
// colour. Unknown is counted, so each colour table needs an entry for it.
constexpr size_t kPieceTypes = static_cast<size_t>(PieceType::Fridge) + 1;
constexpr size_t kColors = static_cast<size_t>(PieceColor::Unknown) + 1;

// The colour tables give the Unknown entry to every type that shows no snack's colour.
size_t ColorIndex(PieceType type, PieceColor color) {
  // A Normal piece gets the entry of its own colour, while a Muffin gets the Unknown one even when
  // a colour is passed.
  return PiecesDatabase::PieceHasColor(type) ? static_cast<size_t>(color) : static_cast<size_t>(PieceColor::Unknown);
}

template <class T>
const T& At(const std::vector<T>& list, size_t index, std::string_view what) {
  if (index >= list.size()) throw KeyError(fmt::format("the piece database has no {} at {}", what, index));
  return list[index];
}

}  // namespace

void PiecesDatabase::Describe(TypeBuilder<PiecesDatabase>& type) {
  type.Base<Asset>()
      .Field("piecePrefabs", &PiecesDatabase::piecePrefabs, MayBeEmpty())
      .Field("selectAnimCurve", &PiecesDatabase::selectAnimCurve)
      .Field("unselectAnimCurve", &PiecesDatabase::unselectAnimCurve)
      .Field("sleepAnimCurve", &PiecesDatabase::sleepAnimCurve)
      .Field("dropStartAnimcurve", &PiecesDatabase::dropStartAnimcurve)
      .Field("dropEndWobble", &PiecesDatabase::dropEndWobble)
      .Field("systemColorsPerColor", &PiecesDatabase::systemColorsPerColor)
      .Field("systemDarkColorsPerColor", &PiecesDatabase::systemDarkColorsPerColor)
      .Field("blastColorPerColor", &PiecesDatabase::blastColorPerColor)
      .Field("fontStylePerColor", &PiecesDatabase::fontStylePerColor);
}

const std::shared_ptr<Template>& PiecesDatabase::GetPrefabForType(PieceType type) const {
  // The function returns a reference, so the empty result has to outlive the call.
  static const std::shared_ptr<Template> none;
  const auto index = static_cast<size_t>(type);
  return index < piecePrefabs.size() ? piecePrefabs[index] : none;
}

void PiecesDatabase::LetGoOfPlans() const {
  for (const std::shared_ptr<Template>& piece : piecePrefabs) {
    // Entries for types that are no piece are null. The list itself stays the same, but the
    // templates are shared, so every holder of one is affected.
    if (piece) piece->LetGoOfPlan();
  }
}

Color PiecesDatabase::GetSystemColorForPiece(PieceType type, PieceColor color) const {
  return At(systemColorsPerColor, ColorIndex(type, color), "system colour");
}

Color PiecesDatabase::GetSystemDarkColorForPiece(PieceType type, PieceColor color) const {
  return At(systemDarkColorsPerColor, ColorIndex(type, color), "dark colour");
}

const std::shared_ptr<UIFontStyle>& PiecesDatabase::GetFontStyleForPiece(PieceType type, PieceColor color) const {
  return At(fontStylePerColor, ColorIndex(type, color), "font style");
}

Color PiecesDatabase::GetBlastColor(PieceColor color) const {
  // No type is given here, so the colour is used as it stands; for a piece without a colour the
  // caller has to pass Unknown.
  return At(blastColorPerColor, static_cast<size_t>(color), "blast colour");
}

void PiecesDatabase::CheckContent() const {
  // Must come before the loop, which indexes the list without a bounds check.
  if (piecePrefabs.size() != kPieceTypes) {
    throw Error(fmt::format("piecePrefabs has {} entries, one for each of the {} piece types", piecePrefabs.size(),
                            kPieceTypes));
  }
  for (size_t i = 0; i < kPieceTypes; ++i) {
    const auto type = static_cast<PieceType>(i);
    const bool isPiece = type != PieceType::Unknown && type != PieceType::UNUSED_ExtraMove;
    // Fails both ways: for a piece without a template, and for a template at Unknown or
    // UNUSED_ExtraMove.
    if (isPiece != (piecePrefabs[i] != nullptr)) {
      throw Error(fmt::format("piecePrefabs[{}] must be {}", i, isPiece ? "a template" : "~"));
    }
  }
  const auto checkColors = [](size_t size, std::string_view name) {
    if (size != kColors)
      throw Error(fmt::format("{} has {} entries, one for each of the {} colours", name, size, kColors));
  };
  checkColors(systemColorsPerColor.size(), "systemColorsPerColor");
  checkColors(systemDarkColorsPerColor.size(), "systemDarkColorsPerColor");
  checkColors(blastColorPerColor.size(), "blastColorPerColor");
  checkColors(fontStylePerColor.size(), "fontStylePerColor");
}

}  // namespace tobrin::puzzle
