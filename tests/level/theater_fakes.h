/*
 * Stands in for a theater session: some answers are fixed, the others are read from public members
 * that a test may change at any time.
 */
#pragma once

#include "level/theater/theater_session.h"

namespace tobrin::level {

// A level session with a level of its own, whose counters the test sets.
class FakeSession final : public ITheaterSession {
 public:
  std::shared_ptr<const puzzle::Level> Level() const override { return level; }
  int MovesLeft() const override { return 10; }
  int Points() const override { return points; }
  int GoalAmount() const override { return level->goalAmount; }
  int GoalProgress() const override { return progress; }
  // Red has four left to collect; any other colour gets -1.
  int GetRemainingToCollect(puzzle::PieceColor color) const override {
    return color == puzzle::PieceColor::Red ? 4 : -1;
  }
  // An index outside the level's colours throws, a negative one too, since the cast makes it huge.
  puzzle::PieceColor GetPieceColor(int index) const override {
    return level->enabledColours.at(static_cast<size_t>(index));
  }
  bool IsFirstTimeExperienceRunning() const override { return firstTime; }

  // Callers see this level as const, while the test can go on editing the same object.
  std::shared_ptr<puzzle::Level> level = std::make_shared<puzzle::Level>();
  int points = 0, progress = 0;
  bool firstTime = false;
};

}  // namespace tobrin::level
