/*
 * Adapts a LevelSession to the interface that the stage reads, passing each question on when it is
 * asked, so that the stage sees the current moves, points and progress.
 */
#pragma once

#include <functional>
#include <memory>

#include "level/session/level_session.h"
#include "level/theater/theater_session.h"

namespace tobrin::level {

// The stage's view of the level session. `firstTimeExperience` says whether a new player's first level is running.
class LevelSessionStage final : public ITheaterSession {
 public:
  LevelSessionStage(std::shared_ptr<LevelSession> session, std::function<bool()> firstTimeExperience)
      : session(std::move(session)), firstTimeExperience(std::move(firstTimeExperience)) {}

  std::shared_ptr<const puzzle::Level> Level() const override { return session ? session->Level() : nullptr; }
  // From here to GetPieceColor the session is dereferenced unchecked and must not be null; Level()
  // answers null in that case.
  int MovesLeft() const override { return session->MovesLeft; }
  int Points() const override { return session->Points; }
  int GoalAmount() const override { return session->GoalAmount(); }
  int GoalProgress() const override { return session->GoalProgress(); }
  int GetRemainingToCollect(puzzle::PieceColor color) const override { return session->GetRemainingToCollect(color); }
  puzzle::PieceColor GetPieceColor(int index) const override { return session->GetPieceColor(index); }
  // An empty function counts as no; calling it would throw std::bad_function_call.
  bool IsFirstTimeExperienceRunning() const override { return firstTimeExperience && firstTimeExperience(); }

 private:
  std::shared_ptr<LevelSession> session;
  std::function<bool()> firstTimeExperience;
};

}  // namespace tobrin::level
