/*
 * Runs a wildcard that opens when its countdown reaches zero and lends a chain's colour to the
 * pieces around it. OnAddedToChain paints the neighbours and remembers their old colours;
 * OnRemovedFromChain puts them back. PreMove settles the matter: it forgets the old colours, which
 * makes the paint permanent, and starts the rest.
 */
#include "puzzle/pieces/muffin.h"

#include <algorithm>

#include <fmt/format.h>

#include "base/type_builder.h"
#include "engine/scene/scene_object.h"
#include "engine/skeleton/animated_rig.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/pieces/chain_rules.h"
#include "puzzle/pieces/piece_board.h"
#include "ui/common/shown.h"
#include "ui/text/ui_label.h"

namespace tobrin::puzzle {

void Muffin::Describe(TypeBuilder<Muffin>& type) {
  type.Base<Piece>()
      .Field("gfxPivot", &Muffin::gfxPivot)
      .Field("badge", &Muffin::badge)
      .Field("counterLabel", &Muffin::counterLabel);
}

void Muffin::OnSpawned() {
  if (gfxPivot) gfxPivot->SetLocalScale({0, 0, 0});
  originalColors.clear();
  isPartOfResolvedChain = false;
  Piece::OnSpawned();
  UpdateState();
}

void Muffin::UpdateFromCellInfo(const Level::CellInfo& cellInfo) {
  Cooldown = cellInfo.fillAmount;
  // The start is capped by the cooldown: a fillAmount of 3 with a startFill of 5 waits 3 moves,
  // and a startFill of 0 begins open.
  MovesUntilReady = std::min(cellInfo.fillAmount, cellInfo.startFill);
  UpdateState();
}

// Compares with the clip that is playing, so repeated calls leave a muffin in its resting loop
// undisturbed.
void Muffin::UpdateState() {
  SetShown(badge, MovesUntilReady > 0);
  const std::string current = Rig() ? std::string(Rig()->AnimationName()) : std::string();
  if (MovesUntilReady > 0) {
    if (counterLabel) counterLabel->SetText(std::to_string(MovesUntilReady));
    if (!current.empty() && current != "idle") PlayThenLoop("close", "idle");
  } else if (!current.empty() && current != "idle_open") {
    // Only a muffin that sat closed in play rings as it opens.
    if (current == "idle" && IsShownInPlay()) PlaySound(&SoundDatabase::muffinActivated);
    PlayThenLoop("open", "idle_open");
  }
}

// The countdown and its restart exclude each other, so the move that uses the muffin costs no
// tick. With a Cooldown of 2, successive calls after a chain give 2, 1, 0, and it opens at the
// third.
void Muffin::PreMove() {
  if (MovesUntilReady > 0) {
    --MovesUntilReady;
  } else if (isPartOfResolvedChain) {
    MovesUntilReady = Cooldown;
  }
  UpdateState();
  originalColors.clear();
  isPartOfResolvedChain = false;
}

void Muffin::OnAddedToChain(const std::vector<Ref<Hex>>& chain) {
  Piece::OnAddedToChain(chain);
  const Ref<Hex> cell = gameBoard ? gameBoard->FindCellWithPiece(Ref<Piece>(this)) : Ref<Hex>();
  if (!cell || cell->Trapped()) return;
  originalColors.clear();
  // Set before the colour is known, so a chain without one still sends the muffin to rest.
  isPartOfResolvedChain = true;
  // A chain without a colour yet has none to hand on.
  const PieceColor color = GetColorFromChain(chain);
  if (color == PieceColor::Unknown) return;
  PaintNeighbours(*cell, color);
  // Open in the chain, it glows in the colour it paints.
  if (const std::string glow = fmt::format("idle_open_{}", ColorName(color)); HasAnimation(glow)) {
    Loop(glow);
  } else {
    Loop("idle_open");
  }
}

void Muffin::PaintNeighbours(const Hex& cell, PieceColor color) {
  for (const Ref<Hex>& neighboor : cell.GetActiveNeighboors()) {
    const Ref<Piece>& piece = neighboor->piece;
    if (!piece || !HasColor(piece->Type)) continue;
    // Saved before painting, or the old colour would be lost.
    originalColors.emplace_back(piece, piece->GetPieceColor());
    piece->SetPieceColor(color);
  }
}

void Muffin::OnRemovedFromChain() {
  Piece::OnRemovedFromChain();
  isPartOfResolvedChain = false;
  for (const auto& [piece, color] : originalColors) {
    if (piece) piece->SetPieceColor(color);
  }
  originalColors.clear();
  Loop("idle_open");
}

}  // namespace tobrin::puzzle
