#pragma once

#include <memory>

#include "base/routine.h"
#include "base/type.h"
#include "engine/scene/scene_object.h"
#include "level/flow/guided_start.h"

namespace tobrin::level {

// What the first look at the map needs of the main map view, which implements it.
class IFirstPlayMap {
 public:
  virtual ~IFirstPlayMap() = default;
  // Content coordinates of a dot; an index beyond the map's dots gives the last one.
  virtual Vec3 FirstPlayDotPosition(int dotIndex) const = 0;
  // Where the streamer puts what it spawns, under the scroll panel's content root.
  virtual SceneObject& SpawnedContentRoot() = 0;
};

// The guided start of a new player: the opening story, the first level, then the first look at the map, on which a
// character runs along the first twenty dots. Its flag tells the map, its dots and the level flow that it runs.
class FirstTimeUserExperienceManager final : public IGuidedStart {
 public:
  static constexpr const char* ANIMATION_PATH = "FTUE/FirstPlayAnimation";

  static void Describe(TypeBuilder<FirstTimeUserExperienceManager>& type);

  // Once for the process; a second call is an error.
  static std::shared_ptr<FirstTimeUserExperienceManager> CreateInstance();
  static FirstTimeUserExperienceManager& Instance();
  static bool HasInstance();
  // Lets the one made go, so that a test's next start makes a new one.
  static void ResetInstance();

  bool IsRunning = false;
  bool IsGuiding() const override { return IsRunning; }
  void StopGuiding() override { IsRunning = false; }

  // Shows the opening story upright, which leads the player into the first level.
  void Run();
  static void ForcePortraitOrientation();
  Routine RunMapLevelsAnimation(int cameraFocusLevelIndex, float focusCameraSpeed, float characterSpeed);

 private:
  FirstTimeUserExperienceManager() = default;
};

}  // namespace tobrin::level
