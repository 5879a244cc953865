/*
 * Plays the opening story in two scenes and then starts the first level. Control passes through
 * animation completions and fibers: a click plays wake_up, whose end starts CinematicAnimation,
 * and the end of the story animation starts WaitForSecondScene, which ends in JumpToGameplay. The
 * member animFiber first holds the timed sounds of the opening scene and later the page turn into
 * the second. The snoring, the gasp and the alarm are kept in members, so that a later step or the
 * view's disappearance can stop them.
 */
#include "level/story/cinematic_view.h"

#include "base/text.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"
#include "boot/managers/manager_repository.h"
#include "engine/render/screen.h"
#include "level/flow/game_flow.h"
#include "platform/database/database.h"
#include "platform/sound/game_music_manager.h"
#include "progression/main/main_progression.h"
#include "views/animation/small_animations.h"
#include "views/localization/l.h"
#include "views/manager/ui_view_manager.h"
#include "views/rigs/rig_extensions.h"

namespace tobrin::level {

using views::RigExtensions::PlayAnimation;

void CinematicView::Describe(TypeBuilder<CinematicView>& type) {
  type.Base<UIView>()
      .Field("pageCurl", &CinematicView::pageCurl)
      .Field("firstScene", &CinematicView::firstScene)
      .Field("wakeUpButton", &CinematicView::wakeUpButton)
      .Field("houseElements", &CinematicView::houseElements)
      .Field("tobrinSleeping", &CinematicView::tobrinSleeping)
      .Field("pombleWindow", &CinematicView::pombleWindow)
      .Field("skipButton", &CinematicView::skipButton)
      .Field("secondScene", &CinematicView::secondScene)
      .Field("secondSceneBackground", &CinematicView::secondSceneBackground)
      .Field("storyPanels", &CinematicView::storyPanels)
      .Field("maskContainer", &CinematicView::maskContainer)
      .Field("drummetMaskRight", &CinematicView::drummetMaskRight)
      .Field("drummetMaskLeft", &CinematicView::drummetMaskLeft)
      .Field("lineDrummetRight", &CinematicView::lineDrummetRight)
      .Field("lineDrummetLeft", &CinematicView::lineDrummetLeft)
      .Field("lineTobrinLeft", &CinematicView::lineTobrinLeft)
      .Field("lineTobrinRight", &CinematicView::lineTobrinRight)
      .Handler("StartButtonClicked", &CinematicView::StartButtonClicked);
}

void CinematicView::ViewLoad(const ViewParameters&) {
  if (views::UIViewManager::HasInstance()) views::UIViewManager::Instance().CloseAll({this});
  // Height over width, so below 1 is landscape: 1920 by 1080 gives .5625. The lower bound of 1
  // keeps a zero width from dividing by zero.
  const float ratio = static_cast<float>(Screen::Height()) / static_cast<float>(std::max(Screen::Width(), 1));
  if (ratio < 1) {
    PrepareScenesInLandscape(ratio);
  } else {
    secondScene->SetLocalScale({.95f, .95f, 1});
  }
  // StartButtonClicked depends on this starting state: it ignores clicks while the wake-up button
  // is inactive.
  firstScene->SetActive(true);
  secondScene->SetActive(false);
  pageCurl->Clean();
  skipButton->SetActive(false);
  wakeUpButton->SetActive(true);
}

// Tobrin's bed keeps its place on its shadow and its size beside the dog, which both stay as they are upright: the
// boardwalk behind them shrinks to fill the wider screen. The view keeps its upright height there, so it is drawn
// smaller by the ratio of its sides; the button grows by as much, so that it keeps its upright size and touch size.
void CinematicView::PrepareScenesInLandscape(float r) {
  houseElements->SetLocalScale({.52f, .52f, 1});
  const Vec2 upright = OriginalSize();
  // An original size of 1000 by 1500 gives 1.5; a width of zero leaves the button at its own size.
  const float buttonScale = upright.x > 0 ? upright.y / upright.x : 1;
  wakeUpButton->SetLocalScale({buttonScale, buttonScale, 1});
  wakeUpButton->SetLocalPosition({0, -430, 0});
  // A quadratic in the side ratio: .5625 gives a scale of about .394 here and a height of about
  // 5.99 below, so a wider screen gets a smaller second scene.
  const float scale = .31521067f * r * r + .19233814f * r + .1861408f;
  secondScene->SetLocalScale({scale, scale, 1});
  const Vec3 position = secondScene->LocalPosition();
  secondScene->SetLocalPosition({position.x, -12.334952f * r * r + 37.586166f * r - 11.251215f, position.z});
}

void CinematicView::ViewWillAppear() { StartFirstScene(); }

void CinematicView::StartFirstScene() {
  GameMusicManager::Instance().SetBackgroundMusic(nullptr);
  SoundDatabase& sounds = Database::Sounds();
  sounds.cinematicIntro.Play();
  PlayAnimation(*tobrinSleeping, 0, "sleeping", true);
  PlayAnimation(*pombleWindow, 0, "pomble_running", false);
  // The name check skips completions of other animations on this rig, such as the idle loop that
  // follows.
  pombleCompleted = pombleWindow->State().OnComplete.Subscribe([this](TrackEntry& entry) {
    if (entry.animation->name == "pomble_running") OnPombleRunningCompleted();
  });
  tobrinSnoring = sounds.tobrinSnoring.Play(true);
  animFiber.Start(FirstSceneAudio());
}

// Runs once, as the subscription is cancelled here. The gasp is kept because OnWakeUpCompleted
// cuts it off if it still plays.
void CinematicView::OnPombleRunningCompleted() {
  PlayAnimation(*pombleWindow, 0, "pomble_idle", true);
  pombleGasp = Database::Sounds().pombleGasp.Play();
  pombleCompleted.Cancel();
}

// The barks are timed on the pool, at .1 and 1.5 seconds, so neither delays the other nor the
// alarm, which follows at 3 seconds. The alarm waits inside animFiber, and so a click before then
// can still prevent it.
Routine CinematicView::FirstSceneAudio() {
  SoundDatabase& sounds = Database::Sounds();
  FiberCtrl::Pool().Run(PlayStopTimedSound(&sounds.pombleBarkNear, .1f, nullptr));
  FiberCtrl::Pool().Run(PlayStopTimedSound(&sounds.pombleBarkFar, 1.5f, nullptr));
  co_yield FiberHelper::Wait(3);
  co_yield WakeUpLogic();
}

Routine CinematicView::WakeUpLogic() {
  PlayAnimation(*tobrinSleeping, 0, "clock_alarm_idle", true);
  SoundDatabase& sounds = Database::Sounds();
  sounds.clockTick.Play();
  // Loops until the smash in StartButtonClicked or StopKeptSounds stops it, hence the kept
  // reference, which stays null if no source came back.
  clockAlarm = sounds.clockAlarm.Play(true);
  if (clockAlarm) clockAlarm->SetVolume(.5f);
  co_yield FiberHelper::WaitForFrames(1);
}

// Either sound may be null and is then skipped. The old sound stops just before the new one
// starts, and both are held by the coroutine itself, not read from the view after the wait.
Routine CinematicView::PlayStopTimedSound(SoundDefinition* soundToPlay, float delay, Ref<AudioSource> soundToStop) {
  co_yield FiberHelper::Wait(delay);
  if (soundToStop) soundToStop->Stop();
  if (soundToPlay) soundToPlay->Play();
}

void CinematicView::StartButtonClicked() {
  if (!wakeUpButton->IsActiveSelf()) return;
  // The alarm may not have started yet: it must not start now, under the waking and through the whole story.
  animFiber.Terminate();
  SoundDatabase& sounds = Database::Sounds();
  sounds.startButtonSwitch.Play();
  wakeUpButton->SetActive(false);
  if (tobrinSnoring) tobrinSnoring->Stop();
  PlayAnimation(*tobrinSleeping, 0, "wake_up", false);
  // Hands over the alarm as it is now. After a click at 1 second there is none yet, and just the
  // smash plays .55 seconds later; otherwise the smash silences the ringing at that moment.
  FiberCtrl::Pool().Run(PlayStopTimedSound(&sounds.clockSmash, .55f, clockAlarm));
  wakeUpCompleted = tobrinSleeping->State().OnComplete.Subscribe([this](TrackEntry& entry) {
    if (entry.animation->name == "wake_up") OnWakeUpCompleted();
  });
}

void CinematicView::OnWakeUpCompleted() {
  wakeUpCompleted.Cancel();
  if (pombleGasp && pombleGasp->IsPlaying()) pombleGasp->Stop();
  // The fiber is free again by now, since the click terminated the first scene's routine.
  animFiber.Start(CinematicAnimation());
}

// The scenes are swapped after the page turn has finished. The mask routine is started without
// being awaited, so its clock runs alongside the story animation that begins right after it.
Routine CinematicView::CinematicAnimation() {
  co_yield pageCurl->AnimationLogic(false);
  firstScene->SetActive(false);
  secondScene->SetActive(true);
  StartRoutine(HideAndShowMasksDuringAnimation());
  PlayAnimation(*storyPanels, 0, "story", false);
  storyCompleted = storyPanels->State().OnComplete.Subscribe([this](TrackEntry& entry) {
    if (entry.animation->name == "story") OnSecondSceneCompleted();
  });
  Database::Sounds().secondScene.Play();
}

Routine CinematicView::HideAndShowMasksDuringAnimation() {
  maskContainer->SetActive(false);
  co_yield FiberHelper::Wait(3.8f);
  drummetMaskRight->SetActive(true);
  co_yield FiberHelper::Wait(.1f);
  maskContainer->SetActive(true);
  co_yield FiberHelper::Wait(.2f);
  for (const Ref<SceneObject>& shown : {lineDrummetLeft, lineDrummetRight, drummetMaskLeft}) shown->SetActive(true);
  co_yield FiberHelper::Wait(5.7f);
  maskContainer->SetActive(false);
  co_yield FiberHelper::Wait(.59f);
  maskContainer->SetActive(true);
  co_yield FiberHelper::Wait(2.2f);
  lineTobrinLeft->SetActive(true);
  lineTobrinRight->SetActive(true);
  co_yield FiberHelper::WaitForFrames(1);
}

void CinematicView::OnSecondSceneCompleted() {
  storyCompleted.Cancel();
  // Runs on the pool instead of in animFiber, which ViewWillDisappear terminates.
  FiberCtrl::Pool().Run(WaitForSecondScene());
}

Routine CinematicView::WaitForSecondScene() {
  co_yield FiberHelper::Wait(.2f);
  // Not awaited, so the pictures vanish .25 seconds into the page turn, while the scene that holds
  // them is switched off after the turn.
  StartRoutine(HideStoryAndWhiteBackground());
  co_yield pageCurl->AnimationLogic(true);
  secondScene->SetActive(false);
  JumpToGameplay();
}

Routine CinematicView::HideStoryAndWhiteBackground() {
  co_yield FiberHelper::Wait(.25f);
  for (const Ref<SceneObject>& hidden :
       {Ref<SceneObject>(&storyPanels->Owner()), secondSceneBackground, maskContainer, drummetMaskLeft,
        drummetMaskRight, lineDrummetLeft, lineDrummetRight, lineTobrinLeft, lineTobrinRight}) {
    hidden->SetActive(false);
  }
}

// Checks everything before it builds the flow data, so false means that nothing was started. An
// invalid first level also gives false.
bool StartFirstMainLevel() {
  using progression::MainProgressionManager;
  if (!MainProgressionManager::HasInstance()) return false;
  const auto database = MainProgressionManager::Instance().GetDatabase();
  if (!database) return false;
  // Levels are counted from 0 here, so this is level 1.
  const progression::LevelProxy level = database->GetLevel(0);
  if (!level.IsValid()) return false;
  auto data = std::make_shared<NormalGameFlowData>();
  data->levelProxy = level;
  data->levelIndex = level.Index();
  // The translated text is itself the format: untranslated, a display name of 1 gives "Level 1".
  data->titleText = Format(views::L::Get("Level {0}"), level.DisplayName());
  data->numberOfStars = level.Stars();
  data->previousPoints = level.Points();
  data->levelType = LevelType::Normal;
  data->skipLevelStartupView = true;
  GameFlow::StartNewGameFlow(data);
  return true;
}

// A registered starter takes precedence over the main map. Landscape is allowed again on every
// path, even when no level could be started, so the upright lock of the story does not outlast it.
void CinematicView::JumpToGameplay() {
  if (auto* starter = ManagerRepository::Find<IFirstLevelStarter>()) {
    starter->StartFirstLevel();
  } else if (!StartFirstMainLevel()) {
    ReportError("The story cannot start the first level: there is no main level database.");
  }
  AllowLandscapeOrientation();
}

void CinematicView::AllowLandscapeOrientation() {
  Screen::autorotateToLandscapeLeft = true;
  Screen::autorotateToLandscapeRight = true;
  Screen::SetOrientation(ScreenOrientation::AutoRotation);
}

// Stops the sounds and destroys the objects that own them. Clearing each member makes a second
// call harmless and lets IsAlarmRinging answer false.
void CinematicView::StopKeptSounds() {
  // Pointers to the members, so that the reset below reaches them and not copies.
  for (Ref<AudioSource>* kept : {&tobrinSnoring, &pombleGasp, &clockAlarm}) {
    if (*kept) {
      (*kept)->Stop();
      (*kept)->Owner().Destroy();
    }
    *kept = nullptr;
  }
}

void CinematicView::ViewWillDisappear() {
  // Comes before StopKeptSounds: a routine still waiting could otherwise start a new alarm after
  // the old sounds were cleared.
  animFiber.Terminate();
  wakeUpCompleted.Cancel();
  StopKeptSounds();
}

void CinematicView::OnDestroy() {
  animFiber.Terminate();
  UIView::OnDestroy();
}

}  // namespace tobrin::level
