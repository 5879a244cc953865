#pragma once

#include <memory>

#include "base/routine.h"
#include "base/type.h"

namespace tobrin::map {

// The guided start of a new player: the opening story, the first level, then the first look at the map, on which a
// character runs along the first twenty dots. Its flag tells the map, its dots and the level flow that it runs.
class FirstTimeUserExperienceManager {
 public:
  static constexpr const char* ANIMATION_PATH = "FTUE/FirstPlayAnimation";

  static void Describe(TypeBuilder<FirstTimeUserExperienceManager>& type);

  // Once for the process; a second call is an error.
  static std::shared_ptr<FirstTimeUserExperienceManager> CreateInstance();
  static FirstTimeUserExperienceManager& Instance();
  static bool HasInstance();

  bool IsRunning = false;

  // Shows the opening story upright, which leads the player into the first level.
  void Run();
  static void ForcePortraitOrientation();
  Routine RunMapLevelsAnimation(int cameraFocusLevelIndex, float focusCameraSpeed, float characterSpeed);

 private:
  FirstTimeUserExperienceManager() = default;
};

}  // namespace tobrin::map
