#pragma once

#include <functional>

#include "boot/fibers/fiber.h"
#include "engine/audio/audio_source.h"
#include "engine/skeleton/animated_rig.h"
#include "platform/sound/sound_definition.h"
#include "views/view/ui_view.h"

namespace tobrin::views {
class PageCurl;
}

namespace tobrin::level {

// Starts a new player's first level once the story is over. Tests register their own; without one the story plays
// level 1 of the main map, without its start view and without boosters.
class IFirstLevelStarter {
 public:
  virtual ~IFirstLevelStarter() = default;
  virtual void StartFirstLevel() = 0;
};

// Level 1 of the main map, through the game flow. False when there is no main level database to take it from.
bool StartFirstMainLevel();

// The story before the very first level: Tobrin asleep on his boardwalk while Pomble barks and the alarm rings, until
// the player wakes him; then, after a page turn, the picture story of how the friends met, and the first level.
class CinematicView final : public UIView {
 public:
  static void Describe(TypeBuilder<CinematicView>& type);

  void StartButtonClicked();
  // The first scene's sounds; the view starts it as it appears.
  void StartFirstScene();
  bool IsAlarmRinging() const { return clockAlarm && clockAlarm->IsPlaying(); }

  Ref<views::PageCurl> pageCurl;
  Ref<SceneObject> firstScene;
  Ref<SceneObject> wakeUpButton;
  Ref<SceneObject> houseElements;
  Ref<AnimatedRig> tobrinSleeping;
  Ref<AnimatedRig> pombleWindow;
  Ref<SceneObject> skipButton;
  Ref<SceneObject> secondScene;
  Ref<SceneObject> secondSceneBackground;
  Ref<AnimatedRig> storyPanels;
  Ref<SceneObject> maskContainer, drummetMaskRight, drummetMaskLeft;
  Ref<SceneObject> lineDrummetRight, lineDrummetLeft, lineTobrinLeft, lineTobrinRight;

 protected:
  void ViewLoad(const ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewWillDisappear() override;
  void OnDestroy() override;

 private:
  void PrepareScenesInLandscape(float aspectRatio);
  void OnPombleRunningCompleted();
  void OnWakeUpCompleted();
  void OnSecondSceneCompleted();
  void StopKeptSounds();

  Routine FirstSceneAudio();
  Routine WakeUpLogic();
  static Routine PlayStopTimedSound(SoundDefinition* soundToPlay, float delay, Ref<AudioSource> soundToStop);
  Routine CinematicAnimation();
  Routine WaitForSecondScene();
  Routine HideAndShowMasksDuringAnimation();
  Routine HideStoryAndWhiteBackground();
  void JumpToGameplay();
  static void AllowLandscapeOrientation();

  Ref<AudioSource> clockAlarm, pombleGasp, tobrinSnoring;
  Fiber animFiber;
  Subscription pombleCompleted, wakeUpCompleted, storyCompleted;
};

}  // namespace tobrin::level
