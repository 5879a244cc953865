#pragma once

// The records that other modules keep of the main map's won levels. Each registers itself, and the level flow tells it
// of every win; a game without them keeps none.
namespace tobrin::level {

// The friends' scores of each level, by its index: every won level submits its points.
class ILevelLeaderboards {
 public:
  virtual ~ILevelLeaderboards() = default;
  virtual void SubmitScore(int score, int leaderboard) = 0;
  // The 1-based place of the player's own entry; -1 without one.
  virtual int GetPlacement(int leaderboard) const = 0;
  virtual int GetNumberOfScores(int leaderboard) const = 0;
};

// The level rush, which counts the levels that the player got past while it runs: told once the win is stored.
class ILevelRushProgress {
 public:
  virtual ~ILevelRushProgress() = default;
  virtual void RefreshPlayerProgress() = 0;
};

}  // namespace tobrin::level
