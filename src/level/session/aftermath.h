#pragma once

#include "base/event.h"
#include "base/object.h"
#include "base/ref.h"
#include "base/routine.h"
#include "puzzle/board/game_board.h"

namespace tobrin::level {

class LevelSession;

// The bonus phase after a goal met with moves to spare: each move left flies onto the board as a bonus piece, the
// bonus pieces go off, and every converted move scores.
class Aftermath final : public Object {
 public:
  static constexpr float kTimeScale = 1.4f;
  static constexpr int kMovesPerWave = 3;
  static constexpr int kPointsPerMove = 3900;
  static constexpr float kSecondsBetweenConversions = 0.1f;
  static constexpr float kSecondsAtTheEnd = 1;
  static constexpr std::array kBonusPieces{puzzle::PieceType::PowerPiece, puzzle::PieceType::BombRadiusDestroyer,
                                           puzzle::PieceType::ColorDestroyer};

  static void Describe(TypeBuilder<Aftermath>& type);
  Aftermath(Ref<puzzle::GameBoard> gameBoard, LevelSession& session) : gameBoard(gameBoard), session(session) {}

  bool IsInAfterMath() const { return inAfterMath; }
  Routine ResolveAfterMath();
  // A bonus kind from 0 to 2, unlike the last one unless every draw repeats it.
  static int GetRandomIndexForBoosterType(int minInclusive, int maxExclusive, int tryToExcludeIndex);

  Event<> AftermathStarted, AftermathEnded;

 private:
  int GetMovesLeft() const;
  static void GivePoints(int points);

  Ref<puzzle::GameBoard> gameBoard;
  LevelSession& session;
  bool inAfterMath = false;
};

}  // namespace tobrin::level
