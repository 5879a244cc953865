#pragma once

#include "puzzle/game_constants.h"
#include "puzzle/pieces/hex.h"

namespace tobrin::puzzle {

// What may follow what in a chain, and what a chain amounts to.

bool IsValidNextCell(const Ref<Hex>& cell);
bool ArePiecesDragCompatible(const Ref<Piece>& last, const Ref<Piece>& next);
// Stricter than a drag, which also passes through a muffin under coffee.
bool AreCellsDragCompatible(const Ref<Hex>& last, const Ref<Hex>& next);
// Whether letting go of it makes a move.
bool IsChainLongEnough(const Cells& chain);

// That of the first piece that has one.
PieceColor GetColorFromChain(const Cells& chain);
// Whether the finger may pick the cell up while dragging a chain of that colour: any cell under `Unknown`, else one
// whose piece has no colour or goes with it.
bool PassesColorFilter(const Hex& cell, PieceColor filter);
bool ChainContainsQueenBee(const Cells& chain);
// Power pieces, war bees and colour destroyers, trapped or not.
std::vector<Ref<Piece>> GetSpecialBeesInChain(const Cells& chain);
int GetActivePowerPiecesCountInChain(const Cells& chain);

// The 6th cell earns a power piece, and so do the 10th, the 14th, ...
constexpr bool WillChainIndexFormABusyBee(int index) {
  const int beyondFirst = index + 1 - GameConstants::kLengthForPowerPiece;
  return beyondFirst >= 0 && beyondFirst % GameConstants::kPowerPieceEveryNth == 0;
}

bool AnyChainsPossible(const Cells& boardCells);
// Recolours two pieces when there is no chain of three. False when not even that makes one.
bool EnsurePossibleChains(const IPieceBoard& board);

}  // namespace tobrin::puzzle
