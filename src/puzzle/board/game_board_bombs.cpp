// Time bombs count down once a move, and fail the level when one runs out.
#include "boot/fibers/fiber_helper.h"
#include "puzzle/board/game_board.h"
#include "puzzle/effects/board_sounds.h"
#include "puzzle/pieces/time_bomb.h"

namespace tobrin::puzzle {

using namespace FiberHelper;

namespace {

constexpr float kBombTickDelay = 0.8f;

}  // namespace

Routine GameBoard::TickBombsSoon() {
  co_yield Wait(kBombTickDelay);
  TickBombs();
}

void GameBoard::TickBombs() {
  if (bombsTicked) return;
  bombsTicked = true;
  pendingBombTick.Stop();
  const Cells bombs = GetCellsWithPieceType(PieceType::TimeBomb);
  if (bombs.empty()) return;
  for (const Ref<Hex>& cell : bombs) {
    if (const Ref<TimeBomb> bomb = cell->piece->Owner().GetComponent<TimeBomb>())
      bomb->SetTurnsLeft(bomb->TurnsLeft() - 1);
  }
  PlaySound(&SoundDatabase::timeBombTick);
}

bool GameBoard::AnyTimeBombsTimedOut() const {
  return std::ranges::any_of(GetCellsWithPieceType(PieceType::TimeBomb), [](const Ref<Hex>& cell) {
    const Ref<TimeBomb> bomb = cell->piece->Owner().GetComponent<TimeBomb>();
    return bomb && bomb->TurnsLeft() < 1;
  });
}

void GameBoard::ResetBombTimers() {
  for (const Ref<Hex>& cell : GetCellsWithPieceType(PieceType::TimeBomb)) {
    if (const Ref<TimeBomb> bomb = cell->piece->Owner().GetComponent<TimeBomb>()) bomb->SetTurnsLeft(level->bombTime);
  }
}

Routine GameBoard::EndMove() {
  // A move that ends sooner than the tick is judged with it, so that no bomb that ran out is missed; a won move ticks
  // too, so that no tick is left over to sound in the victory.
  TickBombs();
  if (host->HasReachedGoal()) {
    AfterWin = true;
  } else {
    if (AnyTimeBombsTimedOut()) {
      co_yield Wait(kBombTickDelay);
      // The session may have ended the level meanwhile, or on this move's own report; then the bombs add nothing.
      if (host->State() == SessionState::Playing) {
        host->SetState(SessionState::BombsTimedOut);
        GameEventManager::Instance().Emit(GameEventType::LevelFailed, SessionState::BombsTimedOut);
      }
    }
  }
  currentIdleTime = 0;
  countIdle = true;
}

Routine GameBoard::ResolveGameOverByBombs() {
  std::vector<Routine> removals;
  for (const Ref<Piece>& piece : GetAllPieces()) removals.push_back(piece->AnimateRemoval());
  co_yield RunParallel(std::move(removals));
  co_yield Wait(1);
}

}  // namespace tobrin::puzzle
