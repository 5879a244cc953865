/*
 * Compile-time constants for points, moves, seconds and intervals, together with the formula that
 * turns a position in a dragged chain into its base points. Being inline, they are shared by every
 * file that includes them, and a change takes effect only where those files are rebuilt.
 */
#pragma once

#include "base/namespaces.h"

namespace tobrin::puzzle {

// The numbers behind the scoring and the rules.
namespace GameConstants {

inline constexpr int kBasePointsCascaded = 50;
inline constexpr int kPowerPiecePoints = 500;
inline constexpr int kBasePointsDragged = 200;
inline constexpr int kPieceLongBonus = 50;
inline constexpr int kPieceBonusEveryNth = 3;
inline constexpr int kLengthForPowerPiece = 6;
inline constexpr int kPowerPieceEveryNth = 4;
inline constexpr int kPointsForHoney = 50;
inline constexpr int kPointsForJumperMonster = 1000;
inline constexpr int kPointsForObstacle = 50;
inline constexpr int kPointsForBombs = 200;
inline constexpr int kPointsForKetchup = 1000;
inline constexpr int kPointsForKetchupDrop = 50;
inline constexpr int kPointsForDropPiece = 500;
inline constexpr int kPointsForOnion = 1000;
inline constexpr int kPointsFillSpot = 1000;
inline constexpr int kAftermathMultiplier = 5;
inline constexpr int kAftermathPointsPerMoveLeft = 3900;
inline constexpr int kNumMovesInContinue = 5;
// Separate from the continue's moves although both are 5, so that one can change without the
// other.
inline constexpr int kNumMovesInExtraMovesBooster = 5;
inline constexpr int kNumSecondsInContinue = 15;
inline constexpr int kIntervalForFreePowerPieces = 12;
inline constexpr int kChainLengthForPunchline = 10;
inline constexpr int kMapSegmentHeight = 640;
inline constexpr int kInitialLives = 5;

// What the cell at that index of a chain is worth.
constexpr int CalculateBaseChainPoints(int numInChain) {
  // The division drops the remainder, so the worth rises in steps: indexes 0 to 2 give 200, 3 to 5
  // give 250, and 6 gives 300.
  return kBasePointsDragged + kPieceLongBonus * (numInChain / kPieceBonusEveryNth);
}

}  // namespace GameConstants

}  // namespace tobrin::puzzle
