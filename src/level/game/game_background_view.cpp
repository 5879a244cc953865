/*
 * Lays out the level's backdrop for the current screen shape and darkens it when the level is
 * lost. ViewLoad notes the template's place of the wide-screen theater pivot, ties the theater to
 * the running session and does the first layout; ScreenSizeChanged later repeats the layout from
 * that noted place. LooseAnimation works apart from the layout: it runs one fiber that fades the
 * sky in and tints the three cloud systems, and the view's disappearance or destruction ends that
 * fiber early.
 */
#include "level/game/game_background_view.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/managers/manager_repository.h"
#include "engine/effects/particle_system.h"
#include "engine/render/camera.h"
#include "engine/scene/scene_object.h"
#include "level/session/level_session.h"
#include "level/story/first_time_user_experience.h"
#include "level/theater/gameplay_theater.h"
#include "level/theater/level_session_stage.h"
#include "ui/widgets/quads.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::level {

namespace FA = boot::FiberAnimation;

void GameBackgroundView::Describe(TypeBuilder<GameBackgroundView>& type) {
  using T = GameBackgroundView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.GameBackgroundView")
      .Field("theater", &T::theater)
      .Field("darkSky", &T::darkSky)
      .Field("darkCloudsTintColor", &T::darkCloudsTintColor)
      .Field("cloudsPivot", &T::cloudsPivot)
      .Field("cloudsA", &T::cloudsA)
      .Field("cloudsB", &T::cloudsB)
      .Field("cloudsC", &T::cloudsC)
      .Field("portrait", &T::portrait)
      .Field("portraitPivot", &T::portraitPivot)
      .Field("theaterPortraitPivot", &T::theaterPortraitPivot)
      .Field("landscape", &T::landscape)
      .Field("landscapePivot", &T::landscapePivot)
      .Field("theaterLandscapePivot", &T::theaterLandscapePivot)
      .Field("backgroundTexture", &T::backgroundTexture, MayBeEmpty())
      .Field("foregroundTexture", &T::foregroundTexture, MayBeEmpty());
}

void GameBackgroundView::ViewLoad(const views::ViewParameters&) {
  if (!theaterLandscapeRest) {
    // Noted once, ahead of the first layout. ScreenSizeChanged writes squeezed values into this
    // same pivot, so noting it again on a later load would squeeze an already squeezed place.
    theaterLandscapeRest = {theaterLandscapePivot->LocalPosition(), theaterLandscapePivot->LocalScale()};
  }
  // Shown on its own, as the gallery shows it, the stage has no session and stays as its template has it.
  if (ManagerRepository::Has<LevelSession>()) {
    const auto session = ManagerRepository::GetShared<LevelSession>();
    theater->Initialize(std::make_shared<LevelSessionStage>(session, [] {
      return FirstTimeUserExperienceManager::HasInstance() && FirstTimeUserExperienceManager::Instance().IsRunning;
    }));
  }
  ScreenSizeChanged();
}

void GameBackgroundView::ViewWillAppear() {
  ScreenSizeChanged();
  // A finished or stopped darkening leaves the sky at alpha 1, so a view that is shown again has
  // to clear it first.
  darkSky->SetAlpha(0);
}

void GameBackgroundView::ViewWillDisappear() { darkSkyFiber.Terminate(); }

void GameBackgroundView::ScreenSizeChanged() {
  const float aspect =
      views::UIViewManager::HasInstance() ? views::UIViewManager::Instance().CurrentAspectRatio() : 1.775f;
  // The aspect is height over width: an upright 9:16 screen gives about 1.78 and is tall, and an
  // exact square counts as tall too.
  const bool tall = aspect >= 1;
  SceneObject& stage = theater->Owner();
  stage.SetParent(tall ? theaterPortraitPivot : theaterLandscapePivot, Keep::Local);
  Vec3 local = stage.LocalPosition();
  local.z = -10;
  stage.SetLocalPosition(local);
  portrait->SetActive(tall);
  landscape->SetActive(!tall);
  if (!tall) {
    stage.SetLocalScale({0.95f, 0.95f, 1});
    const float scale = std::clamp(2 - aspect, 1.f, kMaxLandscapeScale);
    landscape->SetLocalScale({scale, scale, 1});
    Vec3 position = landscape->LocalPosition();
    // The shift is zero at scale 1 and grows with it: at 1.1 the landscape sits at 20 units, at
    // 1.22 at 44.
    position.y = 200 * scale - 200;
    landscape->SetLocalPosition(position);
    // The stage moves toward the middle and shrinks with the rest of the screen.
    if (theaterLandscapeRest) {
      const float squeeze = LandscapeSqueeze();
      const auto& [place, size] = *theaterLandscapeRest;
      // Worked out from the template's values and not from the pivot's present ones, so that
      // repeated size changes do not add up.
      theaterLandscapePivot->SetLocalPosition({place.x * squeeze, place.y, place.z});
      theaterLandscapePivot->SetLocalScale({size.x * squeeze, size.y * squeeze, size.z});
    }
  } else if (const Ref<TheaterPositioner> positioner = theater->GetComponent<TheaterPositioner>()) {
    positioner->AdjustSizeAndPosition(aspect);
  }
}

float GameBackgroundView::LandscapeSqueeze() const {
  constexpr float kLandscapeHalfWidth = 1000;
  const Ref<Camera> camera = ViewCamera();
  const float aspect = views::UIViewManager::HasInstance() ? views::UIViewManager::Instance().CurrentAspectRatio() : 0;
  if (!camera || aspect <= 0) return 1;
  // Dividing the half height by the aspect gives the half width in view. With an orthographic size
  // of 600 and an aspect of 0.75 that is 800 units, so the squeeze is 0.8; a half width of 1000 or
  // more gives 1.
  return std::min(1.f, camera->orthographicSize / aspect / kLandscapeHalfWidth);
}

void GameBackgroundView::LooseAnimation() { darkSkyFiber.Start(DarkenSky()); }

Routine GameBackgroundView::DarkenSky() {
  darkSky->Owner().SetActive(true);
  darkSky->SetAlpha(0);
  for (const Ref<ParticleSystem>& clouds : {cloudsA, cloudsB, cloudsC}) clouds->maxParticles = kCloudsWhileDark;
  const Ref<GameBackgroundView> self(this);
  // The end state is set on exit because terminating the fiber skips the fade steps that remain.
  co_yield Fiber::OnExit{[self] {
    if (!self) return;
    self->darkSky->SetAlpha(1);
    self->TintClouds(self->darkCloudsTintColor);
  }};
  co_yield FA::Animate(kDarkenSeconds, [self](float t) {
    if (!self) return;
    self->darkSky->SetAlpha(t);
    self->TintClouds(Lerp(Color::White(), self->darkCloudsTintColor, t));
  });
}

// A cloud fades in and out over its life; the tint keeps that course.
void GameBackgroundView::TintClouds(Color tint) {
  for (const Ref<ParticleSystem>& clouds : {cloudsA, cloudsB, cloudsC}) {
    clouds->colorOverLifetime = {tint.WithAlpha(0), tint, tint, tint.WithAlpha(0)};
  }
}

}  // namespace tobrin::level
