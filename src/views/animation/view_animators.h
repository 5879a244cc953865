#pragma once

#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "engine/scene/random.h"
#include "ui/controls/animated_button.h"
#include "views/view/view_animator.h"

namespace tobrin::ui {
class UIWidget;
}

// How views and their parts come and go. A view's animators remember the rest position or scale when the view will
// appear and restore it when it has gone, so a pooled view looks the same at every showing.
namespace tobrin::views {

enum class SlideMode { Up, Down, Left, Right };
void Describe(TypeBuilder<SlideMode>& type);

// Slides in from beyond the screen's edge, and pops its buttons in one after another along the diagonal.
class ViewAnimatorSlideIn : public UIViewAnimator {
 public:
  static void Describe(TypeBuilder<ViewAnimatorSlideIn>& type);

  Routine AnimateIn() override;
  Routine AnimateOut() override;
  // Beyond the screen's edge from where it is now.
  Vec3 GetDestination(SlideMode towards) const;
  SlideMode ProperMode(bool) const { return mode; }

  SlideMode mode = SlideMode::Up;
  float delay = 0;
  bool manualMode = false;
  Vec3 orgLocalPos{0};

 private:
  void ViewWillAppear() { orgLocalPos = Owner().LocalPosition(); }
  void ViewDidDisappear() { Owner().SetLocalPosition(orgLocalPos); }
};

// Grows the view, and wobbles its parts in one after another: first the queued ones, then the rest from the top left.
// What `standsStill` names keeps its size meanwhile, as a backdrop across the screen does while its popup grows.
class ViewAnimatorWobble : public UIViewAnimator {
 public:
  static void Describe(TypeBuilder<ViewAnimatorWobble>& type);

  Routine AnimateIn() override;
  Routine AnimateOut() override;
  bool IsAnimated(const IWobbleAnimated& element) const;

  std::vector<Ref<SceneObject>> elementsFirstInQueue;
  std::vector<Ref<SceneObject>> standsStill;
  float delay = 0;
  float delayBetweenElements = 0.045f;
  std::vector<Ref<IWobbleAnimated>> animatedElements;  // of the latest appearance
  Vec3 orgLocalScale{1};

 private:
  Routine Grow(Vec3 from, Vec3 to, AnimationCurve curve);
  void ViewWillAppear();
  void ViewDidDisappear();

  std::vector<Vec3> stillScales;  // at rest, in the order of `standsStill`
};

// Pops in from a little larger; leaves without a motion of its own.
class ViewAnimatorScaleIn : public UIViewAnimator {
 public:
  static void Describe(TypeBuilder<ViewAnimatorScaleIn>& type);

  Routine AnimateIn() override;
  Routine AnimateOut() override;

  float delay = 0;
  Vec3 orgLocalScale{1};

 private:
  void ViewWillAppear() { orgLocalScale = Owner().LocalScale(); }
  void ViewDidDisappear() { Owner().SetLocalScale(orgLocalScale); }
};

// Fades the widget beside it in and out.
class ViewAnimatorAlpha : public UIViewAnimator {
 public:
  static void Describe(TypeBuilder<ViewAnimatorAlpha>& type);

  Routine AnimateIn() override;
  Routine AnimateOut() override;

  float duration = 1;
  Ref<UIWidget> widget;
  float sourceAlpha = 1;

 private:
  void ViewWillAppear();
  // The fade out leaves it invisible, and the next showing would take that for its opacity.
  void ViewDidDisappear();
};

// A part of a view that a wobble animator pops in, and that wobbles gently while idle.
class ViewAnimationWobbleInOut : public Component, public IWobbleAnimated {
 public:
  static void Describe(TypeBuilder<ViewAnimationWobbleInOut>& type);

  SceneObject& Transform() const override { return Owner(); }
  void PrepareAppearAnim() override;
  void PlayAppearAnim(float delay) override;
  void PlayDissapearAnim(float delay) override;
  Routine WobbleAnimIn(float delay, std::function<void()> onCompleted);
  Routine WobbleAnimOut(float delay);

  float aditionalDelay = 0;
  bool constantWobble = false;
  float animationOffset = 0;
  Vec3 orgLocalScale{1};

 private:
  void ViewWillAppear() { animationOffset = Random::Value(); }
  void OnUpdate() override;
  void OnDisable() override { animFiber.Terminate(); }
  void OnDestroy() override { animFiber.Terminate(); }

  Fiber animFiber{FiberBucket::Manual};
};

// An idle wobble on its own.
class WobbleAnimationComponent : public Component {
 public:
  static void Describe(TypeBuilder<WobbleAnimationComponent>& type);

  float animationOffset = 0;
  float zScale = 1;

 private:
  void OnFirstFrame() override { zScale = Owner().LocalScale().z; }
  void OnUpdate() override;
};

// Slides the whole view in from beyond an edge.
class ViewLayerSlideInAnimation : public UIViewLayerAnimation {
 public:
  static void Describe(TypeBuilder<ViewLayerSlideInAnimation>& type);

  Routine AnimateIn(Ref<UIView> view) override;
  Routine AnimateOut(Ref<UIView> view) override;
  Vec3 GetDestination(SlideMode towards) const;
  Vec3 GetDestination(SlideMode towards, const UIView& view) const;

  AnimationCurve curveIn, curveOut;
  SlideMode mode = SlideMode::Up;
  Vec3 orgLocalPos{0};
};

// Settles the whole view from a little larger, and shrinks it a little as it goes.
class ViewLayerScaleAnimation : public UIViewLayerAnimation {
 public:
  static void Describe(TypeBuilder<ViewLayerScaleAnimation>& type);

  Routine AnimateIn(Ref<UIView> view) override;
  Routine AnimateOut(Ref<UIView> view) override;
};

// No motion at all.
class ViewAnimatorDummy : public UIViewLayerAnimation {
 public:
  static void Describe(TypeBuilder<ViewAnimatorDummy>& type);
};

}  // namespace tobrin::views
