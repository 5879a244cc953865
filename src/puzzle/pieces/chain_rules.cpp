/*
 * Decides which cells and pieces may follow each other in a dragged chain, and whether a board
 * offers any chain at all. The pairwise tests build on one another, from pieces to cells, and
 * AnyChainsPossible runs them over each cell's neighbours. EnsurePossibleChains falls back on
 * recolouring pieces when that search finds nothing.
 */
#include "puzzle/pieces/chain_rules.h"

#include <algorithm>

#include "engine/scene/random.h"
#include "puzzle/databases/pieces_database.h"
#include "puzzle/pieces/piece.h"
#include "puzzle/pieces/piece_board.h"

namespace tobrin::puzzle {

bool IsValidNextCell(const Ref<Hex>& cell) {
  return cell && !cell->Masked() && cell->piece && cell->piece->IsDraggable();
}

// The order of the arguments matters: a colour destroyer cannot lead to a muffin, but this rule
// does not bar the reverse.
bool ArePiecesDragCompatible(const Ref<Piece>& last, const Ref<Piece>& next) {
  if (!last || !next || !last->IsDraggable() || !next->IsDraggable()) return false;
  if (last->Type == PieceType::ColorDestroyer && next->Type == PieceType::Muffin) return false;
  // Types and colours are each asked in both directions, and one consent is enough.
  if (!PiecesDatabase::AreTypesDragCompatible(last->Type, next->Type) &&
      !PiecesDatabase::AreTypesDragCompatible(next->Type, last->Type)) {
    return false;
  }
  return last->CompatibleWithColor(next->GetPieceColor()) || next->CompatibleWithColor(last->GetPieceColor());
}

// Adds the state of the cell to the test of the pieces: a muffin in a trapped cell can neither
// lead nor follow.
bool AreCellsDragCompatible(const Ref<Hex>& last, const Ref<Hex>& next) {
  if (!last || !next || !last->piece || !next->piece) return false;
  const auto trappedMuffin = [](const Ref<Hex>& cell) {
    return cell->Trapped() && cell->piece->Type == PieceType::Muffin;
  };
  if (trappedMuffin(last) || trappedMuffin(next)) return false;
  return ArePiecesDragCompatible(last->piece, next->piece);
}

// Three cells suffice, or two when one of them holds a colour destroyer.
bool IsChainLongEnough(const Cells& chain) {
  return chain.size() > 2 || (chain.size() >= 2 && ChainContainsQueenBee(chain));
}

// The first piece with a settled colour decides. Unknown means that the chain is empty or still
// open to any colour.
PieceColor GetColorFromChain(const Cells& chain) {
  for (const Ref<Hex>& cell : chain) {
    const Ref<Piece>& piece = cell->piece;
    if (piece && HasColor(piece->Type) && piece->GetPieceColor() != PieceColor::Unknown) return piece->GetPieceColor();
  }
  return PieceColor::Unknown;
}

bool PassesColorFilter(const Hex& cell, PieceColor filter) {
  // Without a filter even an empty cell passes; with one, a cell needs a piece.
  if (filter == PieceColor::Unknown) return true;
  const Ref<Piece>& piece = cell.piece;
  return piece && (piece->GetPieceColor() == PieceColor::Unknown || piece->CompatibleWithColor(filter));
}

bool ChainContainsQueenBee(const Cells& chain) {
  return std::ranges::any_of(chain,
                             [](const Ref<Hex>& cell) { return cell->HasPieceOfType(PieceType::ColorDestroyer); });
}

std::vector<Ref<Piece>> GetSpecialBeesInChain(const Cells& chain) {
  std::vector<Ref<Piece>> bees;
  for (const Ref<Hex>& cell : chain) {
    if (cell->HasPieceOfType(PieceType::PowerPiece) || cell->HasPieceOfType(PieceType::BombRadiusDestroyer) ||
        cell->HasPieceOfType(PieceType::ColorDestroyer)) {
      bees.push_back(cell->piece);
    }
  }
  return bees;
}

int GetActivePowerPiecesCountInChain(const Cells& chain) {
  return static_cast<int>(std::ranges::count_if(
      chain, [](const Ref<Hex>& cell) { return !cell->Trapped() && cell->HasPieceOfType(PieceType::PowerPiece); }));
}

}  // namespace tobrin::puzzle

namespace tobrin::puzzle {
namespace {

bool IsOrdinary(const Ref<Piece>& piece) {
  return piece && (piece->Type == PieceType::Normal || piece->Type == PieceType::TimeBomb);
}

// Depth first, and keeping dead ends: every cell joins as a neighbour of one before it, so the first three connect.
bool FindChainCandidateFromCell(const IPieceBoard& board, const Ref<Hex>& cell, Cells& chain) {
  // This test must come first: once three cells are in, the next call succeeds whatever its own
  // cell holds.
  if (chain.size() > 2) return true;
  if (!IsOrdinary(cell->piece) || board.IsSlugAtPiece(cell->piece)) return false;
  if (std::ranges::any_of(chain, [&](const Ref<Hex>& in) { return in.Get() == cell.Get(); })) return false;
  // If A is followed by B, and B leads nowhere, C can still join from A. The list A, B, C is then
  // dragged as B, A, C.
  chain.push_back(cell);
  for (const Ref<Hex>& neighboor : cell->GetActiveNeighboors()) {
    if (FindChainCandidateFromCell(board, neighboor, chain)) break;
  }
  return chain.size() > 2;
}

}  // namespace

bool AnyChainsPossible(const Cells& boardCells) {
  // A chain of three through the cell: from a neighbour that may start one, on to another that may follow it. Muffins
  // cannot start a chain, and a colour destroyer cannot lead on to one, so a cell between muffins makes none.
  for (const Ref<Hex>& cell : boardCells) {
    if (!cell->piece) continue;
    Cells before, after;
    for (const Direction dir : kAllDirections) {
      const Ref<Hex> neighboor = cell->GetNeighboor(dir, true);
      // Missing neighbours and empty cells are refused here, so the piece can be read below.
      if (!AreCellsDragCompatible(neighboor, cell)) continue;
      if (neighboor->piece->Type != PieceType::Muffin) before.push_back(neighboor);
      if (AreCellsDragCompatible(cell, neighboor)) after.push_back(neighboor);
    }
    for (const Ref<Hex>& first : before) {
      // The two ends must be different cells; a single neighbour in both lists makes only a pair.
      if (std::ranges::any_of(after, [&](const Ref<Hex>& last) { return last != first; })) return true;
    }
  }
  return false;
}

// Returns true if a chain exists or has just been made, and false, with nothing changed, if no
// three ordinary pieces connect.
bool EnsurePossibleChains(const IPieceBoard& board) {
  if (AnyChainsPossible(board.BoardCells())) return true;
  std::vector<Cells> candidates;
  for (const Ref<Hex>& cell : board.BoardCells()) {
    if (!IsOrdinary(cell->piece) || board.IsSlugAtPiece(cell->piece)) continue;
    if (Cells chain; FindChainCandidateFromCell(board, cell, chain)) candidates.push_back(std::move(chain));
  }
  if (candidates.empty()) return false;
  const Cells& chosen = candidates[static_cast<size_t>(Random::Range(0, static_cast<int>(candidates.size())))];
  // The search stops at exactly three cells, so giving the first one's colour to the other two
  // makes the whole group match.
  const PieceColor color = chosen[0]->piece->GetPieceColor();
  chosen[1]->piece->SetPieceColor(color);
  chosen[2]->piece->SetPieceColor(color);
  return true;
}

}  // namespace tobrin::puzzle
