#include "views/manager/ui_view_layer.h"

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/app/frame_loop.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"
#include "ui/common/shown.h"
#include "ui/elements/safe_area.h"
#include "ui/elements/ui_element.h"
#include "ui/input/ui_camera.h"
#include "ui/widgets/ui_widget.h"
#include "views/manager/color_quad.h"
#include "views/manager/ui_view_manager.h"
#include "views/view/popup_fit.h"
#include "views/view/view_animator.h"

namespace tobrin::views {
namespace {

constexpr float kBackfillFadeSeconds = 0.3f;
constexpr float kBackfillOverhang = 1.1f;  // so that a shaken camera sees no edge
constexpr float kClipDistance = 300;
// Between an overlay over the top of a popup and the popup, in the overlay's units.
constexpr float kGapBelowOverlay = 8;

Rect Between(Rect rect, float bottom, float top) { return {rect.x, bottom, rect.width, top - bottom}; }

// A view's part of the screen, in pixels.
struct Zone {
  Rect whole, safe;
};

Zone ZoneOf(const UIView& view, float bottomZoneHeight) {
  const Rect screen{0, 0, Screen::Size().x, Screen::Size().y};
  const Rect safe = SafeArea::GetSafeArea();
  const float border = bottomZoneHeight > 0 ? bottomZoneHeight + safe.y : 0;
  if (view.UseBottomViewZone) return {Between(screen, 0, border), Between(safe, safe.y, border)};
  return {Between(screen, border, screen.YMax()), Between(safe, std::max(safe.y, border), safe.YMax())};
}

Rect AreaOf(const UIView& view, const Zone& zone) {
  const Rect area = view.IgnoreSafeArea ? zone.whole : zone.safe;
  return view.IgnoreVerticalSafeArea ? Between(area, zone.whole.y, area.YMax()) : area;
}

// How far down from the top of its view an overlay covers: to the lowest edge of its parts that hold to the top.
float CoveredAtTop(const UIView& overlay) {
  const Ref<ui::UIElement> frame = overlay.GetElement();
  float covered = 0;
  if (!frame || !overlay.Owner().IsActiveSelf()) return covered;
  for (const std::shared_ptr<SceneObject>& child : overlay.Owner().Children()) {
    const Ref<ui::UIElement> part = ui::GetElement(*child);
    if (!child->IsActiveSelf() || !part || !part->HasSizeFlag(ui::UIAutoSizing::TopAnchor) ||
        part->HasSizeFlag(ui::UIAutoSizing::BottomAnchor)) {
      continue;
    }
    const float bottom = child->LocalPosition().y - part->Size().y * child->LocalScale().y / 2;
    covered = std::max(covered, frame->Size().y / 2 - bottom);
  }
  return covered;
}

}  // namespace

Ref<UICamera> UIViewLayer::GetUICamera() const { return camera->GetComponent<UICamera>(); }

void UIViewLayer::ToggleBackFill(bool toggle) { SetShown(backfillQuad, toggle); }

Routine UIViewLayer::FadeBackfill(float alphaTarget) {
  if (!backfillQuad) co_return;
  const Ref<BackfillStyle> style = view->GetComponent<BackfillStyle>();
  const Color start = backfillQuad->GetColor();
  co_yield FiberAnimation::Animate(style ? style->fadeSeconds : kBackfillFadeSeconds,
                                   [=, quad = backfillQuad](float t) {
                                     if (quad) quad->SetColor(start.WithAlpha(Lerp(start.a, alphaTarget, t)));
                                   });
}

void UIViewLayer::Initialize(UIViewManager& uiViewManager, const Ref<UIView>& newView, int layer) {
  viewManager = uiViewManager;
  view = newView;
  Owner().SetLayer(layer);
  MakeCamera();
  if (view->ShowBackfillQuad()) {
    const Ref<BackfillStyle> style = view->GetComponent<BackfillStyle>();
    backfillQuad =
        ColorQuad::Create("[BackFillQuad]", Owner(), (style ? style->color : viewManager->BackQuadColor).WithAlpha(0));
  }
  ChangeLayer(layer);
  Adopt(view->Owner());
  AdjustViewAndCamSize();

  viewManager->OnScreenChanged.Add(this, &UIViewLayer::HandleScreenChange);
  viewManager->OnScreenOrientationChanged.Add(this, &UIViewLayer::HandleScreenChange);
  view->OnClosed.Add(this, &UIViewLayer::HandleCloseView);
}

void UIViewLayer::ChangeLayer(int layer) {
  Owner().name = fmt::format("ViewLayer {}", layer);
  Owner().SetLayerRecursively(layer);
  camera->depth = layer;
  camera->cullingMask = GetUICamera()->eventReceiverMask = LayerBit(layer);
  UICamera::SortCamerasByDepth();
}

void UIViewLayer::AdjustViewAndCamSize() {
  const Zone zone = ZoneOf(*view, viewManager->BottomViewZoneHeight());
  const Rect whole = AreaOf(*view, zone);
  const float border = (view->UseBottomViewZone ? zone.whole.height : zone.whole.y) / Screen::Height();
  camera->rect = view->UseBottomViewZone ? Rect{0, 0, 1, border} : Rect{0, border, 1, 1};
  if (whole.height <= 0) return;

  const Ref<PopupFit> fit = view->GetComponent<PopupFit>();
  // A popup stands below the overlays that stand in its layer, which keep the top of the whole area. Each overlay looks
  // as large as in the view that obtained it first, which may be this one.
  const auto sizeFor = [this](Vec2 pixels) { return view->CalculateViewSizeForScreen(pixels); };
  const auto cover = [this, &zone](float unitsPerPixel) {
    float pixels = 0;
    for (const auto& [type, overlay] : viewManager->overlays) {
      if (overlay.users.empty() || overlay.users.back() != view) continue;
      const Ref<UIView>& first = overlay.users.front();
      const Ref<Camera> firstCamera = first == view ? nullptr : first->ViewCamera();
      const float firstUnitsPerPixel =
          firstCamera ? 2 * firstCamera->orthographicSize / zone.whole.height : unitsPerPixel;
      const float covered = CoveredAtTop(*overlay.View);
      if (covered > 0) pixels = std::max(pixels, (covered + kGapBelowOverlay) / firstUnitsPerPixel);
    }
    return pixels;
  };
  if (fit) {
    // A popup that gives up rows on a landscape screen gives up as many more as the overlays take of its height.
    const bool landscape = whole.width > whole.height;
    fit->Fit(landscape, landscape ? cover(fit->landscapeHeight / whole.height) / whole.height : 0);
  }
  const Rect area = fit ? fit->KeepClearOfTheTop(whole, sizeFor, cover) : whole;
  // The camera sees the whole zone, while the view covers its area.
  const Vec2 size = view->CalculateViewSizeForScreen(area.Size());
  const float unitsPerPixel = size.y / area.height;
  camera->orthographicSize = unitsPerPixel * zone.whole.height / 2;
  camera->Owner().SetLocalPosition({unitsPerPixel * (zone.whole.Center() - area.Center()), 0});
  if (backfillQuad) backfillQuad->SetSize(unitsPerPixel * kBackfillOverhang * zone.whole.Size());

  for (const Ref<UISafeAreaElement>& element : view->Owner().GetComponentsInChildren<UISafeAreaElement>()) {
    element->SetScreenAndSafeAreaRects(zone.whole, zone.safe);
  }
  view->GetElement()->SetSizeAndDoLayout(size);
}

void UIViewLayer::PrepareOverlay(UIView& overlay) {
  // A popup makes room for it.
  if (view->GetComponent<PopupFit>()) AdjustViewAndCamSize();
  Adopt(overlay.Owner());
  overlay.GetElement()->SetSizeAndDoLayout(view->GetElementSize());
}

void UIViewLayer::ShowView() { fiber.Start(FiberHelper::RunParallel(AnimateIn(), FadeBackfillInOnceDrawable())); }

void UIViewLayer::DoPreFade() {
  BeginAppearing();
  if (stage == Stage::Open) fiber.Start(FadeBackfillIn());
}

void UIViewLayer::DoPostFade() {
  if (stage == Stage::Open) view->Owner().BroadcastMessage("ViewDidAppear");
}

void UIViewLayer::CloseInstantly() {
  fiber.Terminate();
  BeginDisappearing();
  FinishDisappearing();
}

void UIViewLayer::MakeCamera() {
  const Ref<SceneObject> object = SceneObject::Create("ViewCamera", Owner());
  camera = object->AddComponent<Camera>();
  camera->backgroundColor = view->BackgroundColor;
  camera->clearFlags =
      view->BackgroundColor == Color(0, 0, 0, 0) ? CameraClearFlags::Depth : CameraClearFlags::SolidColor;
  camera->nearClipPlane = -kClipDistance;
  camera->farClipPlane = kClipDistance;

  const Ref<UICamera> input = object->AddComponent<UICamera>();
  input->useTouch = false;
  input->BlockOtherCameras = view->BlockOtherViews;
}

void UIViewLayer::Adopt(SceneObject& object) {
  object.SetParent(Owner(), Keep::Local);
  object.SetLocalPosition({});
  object.SetLayerRecursively(CameraLayer());
  object.SetActive(true);
}

void UIViewLayer::HandleScreenChange() {
  if (stage == Stage::Gone) return;
  AdjustViewAndCamSize();
  view->Owner().SendMessage("ScreenSizeChanged");
  // A popup that has placed its content anew for the screen's shape needs another height for it.
  if (view->GetComponent<PopupFit>()) AdjustViewAndCamSize();
}

void UIViewLayer::HandleCloseView() {
  if (stage == Stage::Open) fiber.Start(FiberHelper::RunParallel(AnimateOut(), FadeBackfill(0)));
}

Routine UIViewLayer::FadeBackfillInOnceDrawable() {
  while (waitsUntilDrawable) co_yield kNextFrame;
  co_yield FadeBackfillIn();
}

Routine UIViewLayer::FadeBackfillIn() {
  const Ref<BackfillStyle> style = view->GetComponent<BackfillStyle>();
  return FadeBackfill(style ? style->color.a : viewManager->BackQuadAlpha);
}

Routine UIViewLayer::AnimateIn() {
  animationState = AnimationState::AnimatingIn;
  BeginAppearing();
  if (stage != Stage::Open) co_return;
  if (WouldHoldTheWindowBack()) co_yield WaitUntilDrawable();
  const auto animation = view->GetViewLayerAnimation();
  co_yield FiberHelper::RunParallel(animation ? animation->AnimateIn(view) : Routine(), view->AnimateIn());
  DoPostFade();
  if (stage == Stage::Open) animationState = AnimationState::None;
}

// Asking the view's widgets for their materials brings the atlas pages that they draw from, whose pictures start
// unpacking at once.
bool UIViewLayer::WouldHoldTheWindowBack() const {
  if (!FrameLoop::HoldsPicturesBack()) return false;
  bool holds = false;
  for (const Ref<UIWidget>& widget : view->Owner().GetComponentsInChildren<UIWidget>()) {
    const std::shared_ptr<Material> material = widget->GetMaterial();
    holds |= material && material->mainTexture && material->mainTexture->WouldHoldAWindowBack();
  }
  return holds;
}

// A window would keep its last picture meanwhile, and the player would see neither the view nor the start of its
// opening: it waits behind the screen that he sees, undrawn and with input held as during a change of screen, and
// opens whole once the window can show it.
Routine UIViewLayer::WaitUntilDrawable() {
  constexpr int kMostFramesWaited = 30;
  const ui::RoutineInputLock input;
  camera->SetEnabled(false);
  waitsUntilDrawable = true;
  // However it ends.
  co_yield Fiber::OnExit{[input, self = Ref(this)] {
    input.Release();
    if (!self) return;
    self->waitsUntilDrawable = false;
    if (self->camera) self->camera->SetEnabled(true);
  }};
  for (int frame = 0; frame < kMostFramesWaited && stage == Stage::Open && WouldHoldTheWindowBack(); ++frame) {
    co_yield kNextFrame;
  }
}

Routine UIViewLayer::AnimateOut() {
  animationState = AnimationState::AnimatingOut;
  BeginDisappearing();
  if (stage == Stage::Gone) co_return;
  const auto animation = view->GetViewLayerAnimation();
  co_yield FiberHelper::RunParallel(view->AnimateOut(), animation ? animation->AnimateOut(view) : Routine());
  FinishDisappearing();
}

void UIViewLayer::BeginAppearing() {
  view->Owner().BroadcastMessage("ViewWillAppear");
  if (stage != Stage::Open) return;
  viewManager->ViewWillAppear.Raise(view);
  if (stage == Stage::Open && !view->IgnoreFocus) view->Owner().BroadcastMessage("ViewGotFocus");
  // A view that closed itself in ViewLoad had no layer to hear it.
  if (view->IsClosing()) HandleCloseView();
}

void UIViewLayer::BeginDisappearing() {
  if (stage != Stage::Open) return;
  stage = Stage::Leaving;
  view->OnClosed.Remove(this);
  view->Owner().BroadcastMessage("ViewWillDisappear");
  viewManager->ViewWillDisappear.RaiseGuarded(view);
  if (!view->IgnoreFocus) view->Owner().BroadcastMessage("ViewLostFocus");
}

void UIViewLayer::FinishDisappearing() {
  if (std::exchange(stage, Stage::Gone) == Stage::Gone) return;
  view->Owner().BroadcastMessage("ViewDidDisappear");
  viewManager->ViewDidDisappear.RaiseGuarded(view);
  viewManager->ReleaseView(view);
  viewManager->ReleaseLayer(this);
  animationState = AnimationState::None;
}

}  // namespace tobrin::views
