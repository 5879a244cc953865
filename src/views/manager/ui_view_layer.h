#pragma once

#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UICamera;
}

namespace tobrin::views {

class ColorQuad;
class UIViewManager;

// The render layers that views take. A view's is also its camera's depth.
struct ViewLayers {
  static constexpr int kFirst = 20;
  // On reaching it the main zone's layers are renumbered; a stack that is still this deep goes on above it.
  static constexpr int kBottomZone = 30;
  static constexpr int kLast = 49;
  static constexpr int kFrontFill = 50;
  static constexpr int kTransition = 51;
};

class IUIViewLayer {
 public:
  virtual ~IUIViewLayer() = default;
  virtual void ToggleBackFill(bool toggle) = 0;
  virtual Routine FadeBackfill(float alphaTarget) = 0;
};

// Where one view is shown: its camera, its input, the backfill that darkens the views below, and the sequences in
// which it comes and goes.
class UIViewLayer : public Component, public IUIViewLayer {
 public:
  enum class AnimationState { None, AnimatingIn, AnimatingOut };

  const Ref<UIView>& View() const { return view; }
  const Ref<Camera>& ViewCamera() const { return camera; }
  Ref<UICamera> GetUICamera() const;
  int CameraLayer() const { return Owner().Layer(); }
  AnimationState GetAnimationState() const { return animationState; }

  void ToggleBackFill(bool toggle) override;
  Routine FadeBackfill(float alphaTarget) override;

  // The rest is for the view manager.
  void Initialize(UIViewManager& uiViewManager, const Ref<UIView>& newView, int layer);
  void ChangeLayer(int layer);
  void AdjustViewAndCamSize();
  void PrepareOverlay(UIView& overlay);
  void ShowView();
  // The two halves of showing a view behind the front fill, without animations.
  void DoPreFade();
  void DoPostFade();
  void CloseInstantly();

 private:
  // How far the view's closing has come. Its handlers may close it again, so each step checks.
  enum class Stage { Open, Leaving, Gone };

  void OnDestroy() override { fiber.Terminate(); }
  void MakeCamera();
  void Adopt(SceneObject& object);
  void HandleScreenChange();
  void HandleCloseView();
  Routine FadeBackfillIn();
  Routine FadeBackfillInOnceDrawable();
  Routine AnimateIn();
  // Whether a window would hold its picture back for one of the view's pictures now.
  bool WouldHoldTheWindowBack() const;
  Routine WaitUntilDrawable();
  Routine AnimateOut();
  void BeginAppearing();
  void BeginDisappearing();
  void FinishDisappearing();

  Ref<UIViewManager> viewManager;
  Ref<UIView> view;
  Ref<Camera> camera;
  Ref<ColorQuad> backfillQuad;
  AnimationState animationState = AnimationState::None;
  bool waitsUntilDrawable = false;
  Stage stage = Stage::Open;
  Fiber fiber;
};

}  // namespace tobrin::views
