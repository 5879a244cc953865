// Which cells a move hits, and what the move is worth.
#include <numeric>

#include "puzzle/board/game_board.h"
#include "puzzle/effects/effect_manager.h"
#include "puzzle/pieces/chain_rules.h"

namespace tobrin::puzzle {

// Works out what a move hits and what it is worth. A dragged chain gives drag hits to its own
// cells and splash hits to the active cells around them, while CalculateAllHitsFromPowerBees gives
// cascade hits directly. The outcome lies in the hit states of the cells, which the preview and
// ResolvePieces read. Points given out gather in TurnPoints until SpawnTurnPoints shows the sum
// and starts again from zero.
void GameBoard::CalculateAllHitsFromChain(const Cells& chain, bool previewOnly) {
  const std::vector<Ref<Piece>> powerPieces = GetSpecialBeesInChain(chain);
  const PieceColor dragColor = GetColorFromChain(chain);
  const int numTrapped =
      static_cast<int>(std::ranges::count_if(chain, [](const Ref<Hex>& cell) { return cell->Trapped(); }));
  CalculateDragDamage(chain, powerPieces, dragColor, numTrapped, previewOnly);
  CalculateSplashDamage(chain, previewOnly);
  if (!previewOnly && static_cast<int>(chain.size()) >= GameConstants::kChainLengthForPunchline)
    turnState.WantPunchline(1);
}

void GameBoard::CalculateDragDamage(const Cells& chain, const std::vector<Ref<Piece>>& powerPieces,
                                    PieceColor dragColor, int numTrapped, bool previewOnly) {
  int timing = 0;
  const int lastIndex = static_cast<int>(chain.size()) - 1;
  for (int i = 0; i <= lastIndex; ++i) {
    const Ref<Hex>& cell = chain[static_cast<size_t>(i)];
    HitInfo info{
        .dragChainIndex = i,
        .preview = previewOnly,
        .cause = HitCause::DragChain,
        .dragChainLength = static_cast<int>(chain.size()),
        .dragChainTrappedLength = numTrapped,
        .dragChainColor = dragColor,
        .lastCascadingColor = PieceColor::Red,
        .powerPiecesInChain = static_cast<int>(powerPieces.size()),
    };
    // The last cell sets off the power pieces of the whole chain, so it carries them all and takes
    // the next free timing.
    if (i == lastIndex && !powerPieces.empty()) {
      info.cascadingPieces = powerPieces;
      info.timing = timing;
    } else if (cell->piece && cell->piece->CanBeMovedToChainEnd()) {
      info.cascadingPieces = std::vector<Ref<Piece>>{};
      info.timing = lastIndex;
    } else {
      info.timing = timing++;
    }
    cell->CalculateHitState(info);
  }
}

void GameBoard::CalculateSplashDamage(const Cells& chain, bool previewOnly) {
  for (size_t t = 0; t < chain.size(); ++t) {
    // The splash has the index of its chain cell as timing, so the neighbours of chain[2] get a 2.
    // A cell that borders on several chain cells is hit once for each, and cells of the chain are
    // hit by their neighbours as well.
    for (const Ref<Hex>& neighboor : chain[t]->GetActiveNeighboors()) {
      neighboor->CalculateHitState({
          .timing = static_cast<int>(t),
          .preview = previewOnly,
          .cause = HitCause::SplashDamage,
          .dragChainColor = PieceColor::Red,
          .lastCascadingColor = PieceColor::Red,
      });
    }
  }
}

void GameBoard::CalculateAllHitsFromPowerBees(const Cells& chain) {
  for (size_t t = 0; t < chain.size(); ++t) {
    chain[t]->CalculateHitState({
        .timing = static_cast<int>(t),
        .afterMath = host->IsInAfterMath(),
        .cause = HitCause::Cascade,
        .dragChainLength = 1,
        .dragChainColor = PieceColor::Red,
        .lastCascadingColor = PieceColor::Red,
    });
  }
}

// Leaves the hits of the preview in the cells, so the caller has to reset them, as
// ShowPreviewPoints does.
std::string GameBoard::CalculateTotalPointsFromCurrentDrag() {
  CalculateAllHitsFromChain(draggedCellChain, true);
  int total = 0;
  for (const Ref<Hex>& cell : boardCells) {
    if (cell->hitState.points > 0) total += cell->hitState.points;
  }
  return std::to_string(total);
}

void GameBoard::GivePoints(int points) {
  TurnPoints += points;
  GameEventManager::Instance().Emit(GameEventType::GotPoints, {}, points);
}

void GameBoard::SpawnTurnPoints() {
  if (TurnPoints > 0) {
    // The position is empty when the move had no chain, so it is tested before it is read. In that
    // case, and after a win, the label appears at the board itself.
    const bool atPiece = lastPieceInChain.position && !AfterWin && !host->IsInAfterMath();
    const Vec3 at = atPiece ? *lastPieceInChain.position : Owner().Position();
    EffectManager::SpawnDriftingLabel(at - Vec3(0, 0, 5), Owner().Layer(), TurnPoints, lastPieceInChain.color,
                                      lastPieceInChain.type);
    // Forgotten once used, so that a later label without a chain does not appear at an old place.
    lastPieceInChain = {};
  }
  TurnPoints = 0;
}

}  // namespace tobrin::puzzle
