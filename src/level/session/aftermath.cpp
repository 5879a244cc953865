/*
 * Spends the session's leftover moves in waves of bonus pieces and scores each wave. The move
 * count belongs to the session: the loop reads it and lowers it through UseMove, which is what
 * ends the loop. Points leave as a game event that the session adds to its total. The started
 * event precedes the first wave and the ended event follows the final wait.
 */
#include "level/session/aftermath.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "level/session/level_session.h"
#include "platform/database/database.h"
#include "puzzle/game_events.h"

namespace tobrin::level {

void Aftermath::Describe(TypeBuilder<Aftermath>& type) { type.FullName("TobrinNomwick.Aftermath"); }

int Aftermath::GetMovesLeft() const { return session.MovesLeft; }

void Aftermath::GivePoints(int points) {
  puzzle::GameEventManager::Instance().Emit(puzzle::GameEventType::GotPoints, {}, points);
}

// Takes the first draw that differs from the excluded index. With three kinds and three even
// draws, a repeat needs all three to match, 1 chance in 27. Excluding -1 rules out nothing, which
// suits the first call.
int Aftermath::GetRandomIndexForBoosterType(int minInclusive, int maxExclusive, int tryToExcludeIndex) {
  if (maxExclusive - minInclusive < 1 || maxExclusive < 1) return 0;
  for (int draw = 0; draw < maxExclusive; ++draw) {
    const int index = Random::Range(0, static_cast<int>(kBonusPieces.size()));
    if (index != tryToExcludeIndex) return index;
  }
  return tryToExcludeIndex;
}

Routine Aftermath::ResolveAfterMath() {
  AftermathStarted.Raise();
  inAfterMath = true;
  int lastBonus = -1;
  // Kept so that the end restores whatever scale was in force before, which need not be 1.
  const float timeScale = Time::TimeScale();
  while (GetMovesLeft() >= 1) {
    Time::SetTimeScale(kTimeScale);
    for (const auto& cell : gameBoard->BoardCells()) {
      if (cell) cell->markedDirections.clear();
    }
    // Fixed before the inner loop because UseMove lowers the count meanwhile. Seven moves left
    // make waves of 3, 3 and 1, worth 11700, 11700 and 3900 points.
    const int wave = std::min(kMovesPerWave, GetMovesLeft());
    puzzle::Replacements bees;
    for (int conversion = 0; conversion < wave; ++conversion) {
      lastBonus = GetRandomIndexForBoosterType(0, static_cast<int>(kBonusPieces.size()), lastBonus);
      gameBoard->CreateNewPieces(kBonusPieces[static_cast<size_t>(lastBonus)], bees, false, 1);
      session.UseMove();
      puzzle::GameEventManager::Instance().Emit(puzzle::GameEventType::ConvertedMoveOrSecondToAfterMath);
      co_yield FiberHelper::Wait(kSecondsBetweenConversions);
    }
    Database::Sounds().powerFoodActivated.Play();
    co_yield gameBoard->AttachBees(bees);
    // The event raises the session's total while TurnPoints is the board's own tally, so the
    // amount goes to both.
    GivePoints(wave * kPointsPerMove);
    gameBoard->TurnPoints += wave * kPointsPerMove;
    co_yield gameBoard->ResolveRemainingBeesOfTypes({kBonusPieces.begin(), kBonusPieces.end()});
  }
  Time::SetTimeScale(timeScale);
  // Cleared before the last wait, so IsInAfterMath is already false during that second, while
  // AftermathEnded is still to come.
  inAfterMath = false;
  co_yield FiberHelper::Wait(kSecondsAtTheEnd);
  AftermathEnded.Raise();
}

}  // namespace tobrin::level
