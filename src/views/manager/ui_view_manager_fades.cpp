/*
 * Drives the fill in front of all views and uses it to hide the change from the open views to a
 * new one. A switch darkens the fill, closes the views outside the bottom zone, shows the new view
 * behind it and then starts the fade up. The switch runs on fiber and the fade up on fadeFiber, so
 * each can be awaited by itself.
 */
#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/render/camera.h"
#include "engine/scene/time.h"
#include "ui/input/ui_camera.h"
#include "views/manager/color_quad.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views {
namespace {

// The frames around a switch are slow, and must not swallow the fade.
constexpr float kLongestFadeStep = 0.033f;

}  // namespace

void UIViewManager::FadeAndSwitchView(ViewKey key, ViewParameters initialParameters) {
  fiber.Start(FadeAndSwitchViewCr(std::move(key), false, std::move(initialParameters)));
}

Routine UIViewManager::FadeAndSwitchViewCr(ViewKey key, bool withAnimation, ViewParameters initialParameters) {
  fadingToNewView = true;
  co_yield Fiber::OnExit{[this] { fadingToNewView = false; }};
  co_yield StartFadeAndSwitch();
  // The view is taken only after the old ones have closed, so its loading happens behind the full
  // fill.
  co_yield FinishFadeAndSwitch(RequireView(key, std::move(initialParameters)), withAnimation);
}

Routine UIViewManager::WaitForFadeDown() {
  while (fadingToNewView) co_yield kNextFrame;
}

Routine UIViewManager::WaitForFadeUp() {
  while (!fadeFiber.IsTerminated()) co_yield kNextFrame;
}

// After a switch with animation this can end while the fill is still fading up, since that switch
// does not wait for it.
Routine UIViewManager::WaitForFadeAndSwitch() {
  while (!fiber.IsTerminated()) co_yield kNextFrame;
}

void UIViewManager::SetFrontFill(float opacity) {
  fadeColor.a = opacity;
  // At 0 the quad keeps its last visible colour.
  if (opacity > 0) fadeQuad->SetColor(fadeColor);
  fadeCamera->Owner().SetActive(opacity > 0 || layerStack.empty());
}

void UIViewManager::SetFrontFillColor(Color color) {
  // The alpha of the given colour is ignored; the current opacity stays.
  fadeColor = color.WithAlpha(fadeColor.a);
  SetFrontFill(FrontFill());
}

Routine UIViewManager::FadeCameraFrontFill(float target, float duration, int pauseFrames) {
  co_yield FiberHelper::WaitForFrames(pauseFrames);
  if (duration <= 0) duration = kDefaultFadeDuration;
  const InputLock lock;
  const float from = FrontFill();
  for (float elapsed = 0; elapsed < duration;) {
    SetFrontFill(Lerp(from, target, elapsed / duration));
    // With the default 0.3 seconds and steps of at most 0.033, the fade takes at least ten frames.
    // The last step stops short of the target, which is why it is set after the loop.
    elapsed += std::min(Time::DeltaTime(), kLongestFadeStep);
    co_yield kNextFrame;
  }
  SetFrontFill(target);
}

void UIViewManager::SetBottomViewZoneHeight(float pixels) {
  bottomViewZoneHeight = pixels;
  PlaceFrontFill();
}

void UIViewManager::MakeFrontFill() {
  const Ref<SceneObject> fadeObject = SceneObject::CreateInactive("FadeObject", Owner());
  fadeObject->SetLayer(ViewLayers::kFrontFill);
  fadeCamera = fadeObject->AddComponent<Camera>();
  fadeCamera->clearFlags = CameraClearFlags::Depth;
  fadeCamera->cullingMask = LayerBit(ViewLayers::kFrontFill);
  fadeCamera->orthographicSize = 1;
  fadeQuad = ColorQuad::Create("quad", fadeObject, fadeColor);
  fadeQuad->Owner().SetLocalPosition({0, 0, 1});
  PlaceFrontFill();
}

void UIViewManager::PlaceFrontFill() {
  // If the highest main layer is 24, the fill's camera gets depth 25, though its object stays on
  // kFrontFill.
  fadeCamera->depth = HighestMainLayer() + 1;
  fadeCamera->rect = GetMainViewZoneRenderRect();
  fadeQuad->SetSize(2.f * fadeCamera->HalfExtent());
}

Routine UIViewManager::StartFadeAndSwitch() {
  // A fade up that is still running would fight this one for the fill.
  fadeFiber.Terminate();
  // Without open views the fill is full at once, and OnFadedToBlack is not raised.
  if (layerStack.empty()) co_return SetFrontFill(1);
  co_yield FadeCameraFrontFill(1, 0, 0);
  OnFadedToBlack.RaiseGuarded();
  CloseAll();
}

Routine UIViewManager::FinishFadeAndSwitch(Ref<UIView> view, bool withAnimation) {
  const Ref<UIViewLayer> layer = ObtainLayer(view);
  // Cleared before the view is shown, so that a true value afterwards can only come from a switch
  // begun meanwhile.
  fadingToNewView = false;
  withAnimation ? layer->ShowView() : layer->DoPreFade();
  if (fadingToNewView) co_return;  // the view has begun the next switch already
  StartFadeUp(0);
  if (withAnimation) co_return;
  co_yield WaitForFadeUp();
  // The view may have closed during the fade up and taken its layer with it.
  if (layer) layer->DoPostFade();
}

}  // namespace tobrin::views
