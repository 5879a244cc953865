#pragma once

#include "base/routine.h"
#include "platform/database/goal_type.h"
#include "platform/sound/game_music_manager.h"

namespace tobrin::platform {

// Chooses what is heard in a level by its goal.
class GameplayMusicController {
 public:
  GameplayMusicController();

  // Silences the music for the goal's fanfare, and ends with it.
  Routine PlayObjectiveMusicAndWait(GoalType goalType) const;
  void PlayGameplayMusic(GoalType goalType) const;
  void PlayAfterMathMusic(GoalType goalType) const;

 private:
  std::shared_ptr<GameMusicManager> gameMusicManager;
};

}  // namespace tobrin::platform
