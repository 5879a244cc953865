#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "progression/levels/level_proxy.h"

namespace tobrin::level {
class LevelSession;
}

namespace tobrin::levelbot {

// How one play of the bot ended.
struct BotGame {
  bool won = false;
  int limit = 0;  // the moves that the play started with
  int movesUsed = 0;
  int movesLeft = 0;     // when the goal was reached, before the bonus phase turned them into points
  int pointsAtGoal = 0;  // when the goal was reached
  int points = 0;        // at the end, the bonus phase's included
  int stars = 0;
  int goalProgress = 0;  // of the goal's amount, as the score bar counts it
  int goalAmount = 0;
  std::string fault;  // why the play stopped without a result: a board that took no move, or one that never settled
};

struct BotGameOptions {
  uint32_t seed = 1;
  bool hard =
      false;  // plays the hard move limit also where the map does not make the level hard, as a live feature can
  std::optional<int> movesOverride;  // plays with so many moves, to see how many the bot needs
  bool bonusPhase = true;            // turns the moves left after a win into points
  bool gateQuest = false;            // a quest of a gate, whose goal is its first star
  // Game time that passes in each stepped frame. The rules play the same at any pace; the animations only skip.
  float frameSeconds = 0.25f;
};

// Plays the level from its start to its end with the bot's chains, and no boosters, on a board of its own that the
// session hosts, as the in-level screen would: the first tutorial step once the board stands, and the bonus phase
// after a win. The level's stub gives the star thresholds.
BotGame PlayLevel(level::LevelSession& session, const progression::LevelProxy& level, const BotGameOptions& options);

}  // namespace tobrin::levelbot
