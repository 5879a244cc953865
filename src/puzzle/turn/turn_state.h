/*
 * Tallies the pieces that one move removes, by type, beside public counters and flags that are set
 * directly.
 */
#pragma once

#include <algorithm>
#include <array>
#include <numeric>

#include "puzzle/level/piece_type.h"

namespace tobrin::puzzle {

// What one move has done so far.
class TurnState {
 public:
  // at() throws std::out_of_range for a type numbered past Fridge.
  void AddRemovedPiece(PieceType type) { ++numPiecesRemovedThisTurn.at(static_cast<size_t>(type)); }
  int NumPieceTypeRemoved(PieceType type) const { return numPiecesRemovedThisTurn.at(static_cast<size_t>(type)); }
  int TotalPiecesRemoved() const {
    return std::reduce(numPiecesRemovedThisTurn.begin(), numPiecesRemovedThisTurn.end());
  }
  // The move has earned praise.
  void WantPunchline(int degree) { punchlineDegree = std::max(punchlineDegree, degree); }

  // WantPunchline only raises it: 2 followed by 1 stays 2.
  int punchlineDegree = 0;
  int numPowerPiecesCascadedThisTurn = 0;
  bool anyWebRemovedThisTurn = false;
  bool anyIceRemovedThisTurn = false;

 private:
  // The size follows from Fridge's number, so a type placed after Fridge gets no slot.
  std::array<int, static_cast<size_t>(PieceType::Fridge) + 1> numPiecesRemovedThisTurn{};
};

}  // namespace tobrin::puzzle
