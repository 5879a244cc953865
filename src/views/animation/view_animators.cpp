/*
 * Moves, scales and fades views and their parts as they come and go, by way of routines that run
 * over several frames. A view animator stores the rest position, scale or opacity in
 * ViewWillAppear, before AnimateIn changes it, and puts it back in ViewDidDisappear. The slide and
 * wobble animators also gather the animated parts below the view, prepare them, wait, and then
 * start them one by one with growing delays. The layer animations hold no such state about the
 * view: they act on the one passed in, not on their own owner.
 */
#include "views/animation/view_animators.h"

#include <algorithm>

#include "base/type_builder.h"
#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/render/screen.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "ui/widgets/ui_widget.h"
#include "views/view/ui_view.h"

namespace tobrin::views {
namespace {

namespace Animation = boot::FiberAnimation;

const Vec3 kResting = UIWidget::kDefaultVector3One;
// Zero in x and y only; z keeps the widgets' default scale, so a part vanishes without being
// flattened in depth.
const Vec3 kVanished{0, 0, UIWidget::kDefaultScaleZ};

const platform::CurvesDatabase& Curves() { return platform::Database::Curves(); }

// Top left first: a smaller x - y comes earlier. Equal keys keep the order in which they were found.
float DiagonalKey(const IWobbleAnimated& element) {
  // An element at (-200, 300) gets -500 and one at (200, -300) gets 500, so the upper left one is
  // started first.
  const Vec3 place = element.Transform().Position();
  return place.x - place.y;
}

// The sort dereferences the elements, so the list must hold no empty references.
void SortAlongDiagonal(std::vector<Ref<IWobbleAnimated>>& elements) {
  std::ranges::stable_sort(elements, {}, [](const Ref<IWobbleAnimated>& element) { return DiagonalKey(*element); });
}

// Returns the components as their shared interface, so that buttons and wobbling parts can go into
// one list and be sorted together.
template <class T>
std::vector<Ref<IWobbleAnimated>> WobblersIn(const SceneObject& root) {
  std::vector<Ref<IWobbleAnimated>> found;
  for (const Ref<T>& element : root.GetComponentsInChildren<T>()) found.emplace_back(element.Get());
  return found;
}

// Gives an offset, not a position: Up is positive y and Right positive x. Callers decide what it
// is added to.
Vec3 OffScreen(SlideMode towards, float distance) {
  switch (towards) {
    case SlideMode::Up: return {0, distance, 0};
    case SlideMode::Down: return {0, -distance, 0};
    case SlideMode::Left: return {-distance, 0, 0};
    case SlideMode::Right: return {distance, 0, 0};
  }
  // Reached only by a value outside the four modes, which then means no displacement.
  return Vec3(0);
}

// Animates a position from `from` to `to`, overshooting where the curve does.
Routine MoveLocal(Ref<SceneObject> object, Vec3 from, Vec3 to, AnimationCurve curve) {
  // The step holds a reference and checks it each time, because the object can go away while the
  // animation is still running.
  co_yield Animation::Animate(0, std::move(curve), [object, from, to](float v) {
    if (object) object->SetLocalPosition(Animation::LerpNoClamp(from, to, v));
  });
}

// The scaling counterpart of MoveLocal, with the duration left to the caller.
Routine ScaleLocal(Ref<SceneObject> object, Vec3 from, Vec3 to, AnimationCurve curve, float duration) {
  co_yield Animation::Animate(duration, std::move(curve), [object, from, to](float v) {
    if (object) object->SetLocalScale(Animation::LerpNoClamp(from, to, v));
  });
}

}  // namespace

void Describe(TypeBuilder<SlideMode>& type) {
  using enum SlideMode;
  type.Values({{"Up", Up}, {"Down", Down}, {"Left", Left}, {"Right", Right}});
}

// The rest position isn't among the described fields, since ViewWillAppear takes it anew for each
// showing.
void ViewAnimatorSlideIn::Describe(TypeBuilder<ViewAnimatorSlideIn>& type) {
  type.Base<UIViewAnimator>()
      .Field("mode", &ViewAnimatorSlideIn::mode)
      .Field("delay", &ViewAnimatorSlideIn::delay)
      .Field("manualMode", &ViewAnimatorSlideIn::manualMode)
      .Handler("ViewWillAppear", &ViewAnimatorSlideIn::ViewWillAppear)
      .Handler("ViewDidDisappear", &ViewAnimatorSlideIn::ViewDidDisappear);
}

// Screen pixels plus a margin, so that nothing of it peeks in at the start; a view larger in its own units than the
// screen in pixels goes as far as it is large.
Vec3 ViewAnimatorSlideIn::GetDestination(SlideMode towards) const {
  // On a screen 1920 high, a view of height 1200 sliding Up goes to 1920 + 100 = 2020 above its
  // present place; one of height 2400 goes to 2500. Without a parent view the size counts as 0 and
  // the screen decides.
  const bool vertical = towards == SlideMode::Up || towards == SlideMode::Down;
  const Ref<UIView> view = Owner().GetComponentInParent<UIView>();
  const float viewSide = view ? (vertical ? view->GetElementSize().y : view->GetElementSize().x) : 0;
  const float screenSide = static_cast<float>(static_cast<int>(vertical ? Screen::Height() : Screen::Width()));
  return Owner().LocalPosition() + OffScreen(towards, std::max(screenSide, viewSide) + 100);
}

Routine ViewAnimatorSlideIn::AnimateIn() {
  // Measured from where the view stands now, so it has to be read before the view is moved there.
  const Vec3 outOfView = GetDestination(mode);
  Owner().SetLocalPosition(outOfView);
  std::vector<Ref<IWobbleAnimated>> buttons = WobblersIn<AnimatedButton>(Owner());
  SortAlongDiagonal(buttons);
  // Done before the first wait, so the buttons are already prepared while the delay runs. The sort
  // above isn't disturbed by the move out of view, which shifts all of them alike.
  for (const Ref<IWobbleAnimated>& button : buttons) button->PrepareAppearAnim();
  co_yield FiberHelper::Wait(delay);
  for (size_t i = 0; i < buttons.size(); ++i) {
    // The delays run 0.1, 0.15, 0.2 and so on. A button that went away during the wait is skipped,
    // but its place in the sequence stays empty.
    if (buttons[i]) buttons[i]->PlayAppearAnim(0.1f + 0.05f * static_cast<float>(i));
  }
  // Starts right after the buttons got their delays, so they pop in while the view is still
  // sliding.
  co_yield MoveLocal(Owner(), outOfView, orgLocalPos, Curves().viewSlideIn);
}

// An ordinary function, not a coroutine: the destination is worked out at the call, from the
// position at that moment, while the motion itself starts from the stored rest position.
Routine ViewAnimatorSlideIn::AnimateOut() {
  return MoveLocal(Owner(), orgLocalPos, GetDestination(mode), Curves().viewSlideOut);
}

void ViewAnimatorWobble::Describe(TypeBuilder<ViewAnimatorWobble>& type) {
  type.Base<UIViewAnimator>()
      .Field("elementsFirstInQueue", &ViewAnimatorWobble::elementsFirstInQueue)
      .Field("standsStill", &ViewAnimatorWobble::standsStill)
      .Field("delay", &ViewAnimatorWobble::delay)
      .Field("delayBetweenElements", &ViewAnimatorWobble::delayBetweenElements)
      .Handler("ViewWillAppear", &ViewAnimatorWobble::ViewWillAppear)
      .Handler("ViewDidDisappear", &ViewAnimatorWobble::ViewDidDisappear);
}

// Compares addresses, so it finds the very same component and not merely one like it.
bool ViewAnimatorWobble::IsAnimated(const IWobbleAnimated& element) const {
  return std::ranges::any_of(animatedElements,
                             [&](const Ref<IWobbleAnimated>& known) { return known.Get() == &element; });
}

Routine ViewAnimatorWobble::AnimateIn() {
  animatedElements.clear();
  for (const Ref<SceneObject>& first : elementsFirstInQueue) {
    if (!first) continue;
    if (const Ref<AnimatedButton> button = first->GetComponent<AnimatedButton>()) {
      // Set for queued buttons alone; buttons found by the search below keep their own setting.
      button->playAppearAnimation = true;
      animatedElements.emplace_back(button.Get());
    } else {
      // A queued object that is no button gets the wobble component if it lacks one, so anything
      // put in the queue can take part.
      animatedElements.emplace_back(first->GetOrAddComponent<ViewAnimationWobbleInOut>().Get());
    }
  }
  std::vector<Ref<IWobbleAnimated>> rest = WobblersIn<AnimatedButton>(Owner());
  std::ranges::move(WobblersIn<ViewAnimationWobbleInOut>(Owner()), std::back_inserter(rest));
  // The search below the view also finds the queued parts. Without this they would be listed
  // twice, and the second preparation would store their zeroed scale as the one to return to.
  std::erase_if(rest, [this](const Ref<IWobbleAnimated>& element) { return IsAnimated(*element); });
  // Sorts the remainder only; the queue keeps the order in which it was filled.
  SortAlongDiagonal(rest);
  std::ranges::move(rest, std::back_inserter(animatedElements));

  for (const Ref<IWobbleAnimated>& element : animatedElements) element->PrepareAppearAnim();
  co_yield FiberHelper::Wait(delay);
  co_yield kNextFrame;
  for (size_t i = 0; i < animatedElements.size(); ++i) {
    if (animatedElements[i]) {
      // With the default spacing of 0.045 the first part gets 0.1 and the third 0.1 + 2 * 0.045 =
      // 0.19.
      animatedElements[i]->PlayAppearAnim(0.1f + delayBetweenElements * static_cast<float>(i));
    }
  }
  // The view grows while the delays of its parts are already counting down.
  co_yield Grow(kVanished, kResting, Curves().viewScaleIn);
}

// Shrinks the view as a whole; the parts inside it get no leaving animation of their own.
Routine ViewAnimatorWobble::AnimateOut() { return Grow(kResting, kVanished, Curves().viewScaleOut); }

Routine ViewAnimatorWobble::Grow(Vec3 from, Vec3 to, AnimationCurve curve) {
  // The step outlives this call, so it goes through a reference and stops doing anything once the
  // component is gone.
  const Ref<ViewAnimatorWobble> self(this);
  co_yield Animation::Animate(0, std::move(curve), [self, from, to](float v) {
    if (!self) return;
    const Vec3 scale = Animation::LerpNoClamp(from, to, v);
    self->Owner().SetLocalScale(scale);
    // Undoes the view's scale: nothing shows of them while the view has none.
    const auto undone = [&](float rest, float now) { return now == 0 ? 0 : rest / now; };
    // For a rest of 1 and a present scale of 0.5 the factor is 2, and 0.5 * 2 leaves a part below
    // the view at its full size. A zero scale gives the factor 0 instead of a division by zero.
    const Vec3 undo(undone(kResting.x, scale.x), undone(kResting.y, scale.y), undone(kResting.z, scale.z));
    // Bounded by both lists, since the scales were taken when the view was about to appear and the
    // parts may have changed in number since.
    for (size_t i = 0; i < self->standsStill.size() && i < self->stillScales.size(); ++i) {
      if (self->standsStill[i]) self->standsStill[i]->SetLocalScale(self->stillScales[i] * undo);
    }
  });
}

void ViewAnimatorWobble::ViewWillAppear() {
  orgLocalScale = Owner().LocalScale();
  stillScales.clear();
  // An empty entry still stores a scale, so that the two lists keep matching index by index.
  for (const Ref<SceneObject>& part : standsStill) stillScales.push_back(part ? part->LocalScale() : Vec3(1));
}

// Needed for the still parts too: the last step of the shrinking leaves them with a scale made to
// offset the view's.
void ViewAnimatorWobble::ViewDidDisappear() {
  Owner().SetLocalScale(orgLocalScale);
  for (size_t i = 0; i < standsStill.size() && i < stillScales.size(); ++i) {
    if (standsStill[i]) standsStill[i]->SetLocalScale(stillScales[i]);
  }
}

void ViewAnimatorScaleIn::Describe(TypeBuilder<ViewAnimatorScaleIn>& type) {
  type.Base<UIViewAnimator>()
      .Field("delay", &ViewAnimatorScaleIn::delay)
      .Handler("ViewWillAppear", &ViewAnimatorScaleIn::ViewWillAppear)
      .Handler("ViewDidDisappear", &ViewAnimatorScaleIn::ViewDidDisappear);
}

Routine ViewAnimatorScaleIn::AnimateIn() {
  const Ref<SceneObject> object = Owner();
  // Registered before the scale drops to 0, so that a routine ended during the wait doesn't leave
  // the object invisible.
  co_yield Fiber::OnExit{[object] {
    if (object) object->SetLocalScale(Vec3(1));
  }};
  object->SetLocalScale(Vec3(0));
  co_yield kNextFrame;
  co_yield FiberHelper::Wait(delay);
  // Shrinks into place: halfway along the curve the scale is 1.1, at its end 1.
  co_yield ScaleLocal(object, {1.2f, 1.2f, UIWidget::kDefaultScaleZ}, Vec3(1), Curves().viewScaleIn, 0);
}

// Ends at once and leaves the scale alone; ViewDidDisappear restores it afterwards.
Routine ViewAnimatorScaleIn::AnimateOut() { co_return; }

void ViewAnimatorAlpha::Describe(TypeBuilder<ViewAnimatorAlpha>& type) {
  type.Base<UIViewAnimator>()
      .Field("duration", &ViewAnimatorAlpha::duration)
      .Handler("ViewWillAppear", &ViewAnimatorAlpha::ViewWillAppear)
      .Handler("ViewDidDisappear", &ViewAnimatorAlpha::ViewDidDisappear);
}

// Must run before a fade starts, because both fades multiply the opacity stored here. Without a
// widget they end at once.
void ViewAnimatorAlpha::ViewWillAppear() {
  widget = GetComponent<UIWidget>();
  if (widget) sourceAlpha = widget->Alpha();
}

void ViewAnimatorAlpha::ViewDidDisappear() {
  if (widget) widget->SetAlpha(sourceAlpha);
}

Routine ViewAnimatorAlpha::AnimateIn() {
  if (!widget) co_return;
  const Ref<UIWidget> target = widget;
  const float alpha = sourceAlpha;
  // A source opacity of 0.8 gives 0.2 when the curve stands at 0.25. The step uses local copies
  // and so doesn't depend on this component.
  co_yield Animation::Animate(duration, Curves().easeInOut, [target, alpha](float v) {
    if (target) target->SetAlpha(alpha * v);
  });
}

Routine ViewAnimatorAlpha::AnimateOut() {
  if (!widget) co_return;
  const Ref<UIWidget> target = widget;
  const float alpha = sourceAlpha;
  co_yield Animation::Animate(duration, Curves().easeInOut, [target, alpha](float v) {
    // The mirror image of the fade in: at 0.25 on the curve, 0.8 has come down to 0.6.
    if (target) target->SetAlpha((1 - v) * alpha);
  });
}

void ViewAnimationWobbleInOut::Describe(TypeBuilder<ViewAnimationWobbleInOut>& type) {
  type.Base<Component, IWobbleAnimated>()
      .Field("aditionalDelay", &ViewAnimationWobbleInOut::aditionalDelay)
      .Field("constantWobble", &ViewAnimationWobbleInOut::constantWobble)
      .Handler("ViewWillAppear", &ViewAnimationWobbleInOut::ViewWillAppear);
}

void ViewAnimationWobbleInOut::PrepareAppearAnim() {
  // The scale has to be stored before it is zeroed, as the appearance grows back to this value.
  orgLocalScale = Owner().LocalScale();
  Owner().SetLocalScale(Vec3(0));
}

void ViewAnimationWobbleInOut::PlayAppearAnim(float delay) { animFiber.Start(WobbleAnimIn(delay, {})); }

void ViewAnimationWobbleInOut::PlayDissapearAnim(float delay) {
  // Ends an appearance still in progress, so that it doesn't go on growing the part while it
  // should shrink.
  animFiber.Terminate();
  animFiber.Start(WobbleAnimOut(delay));
}

Routine ViewAnimationWobbleInOut::WobbleAnimIn(float delay, std::function<void()>) {
  const Ref<SceneObject> object = Owner();
  const Vec3 rest = orgLocalScale;
  // Works on copies of the object and its rest scale, and brings the part to full size even when
  // the growing is cut short.
  co_yield Fiber::OnExit{[object, rest] {
    if (object) object->SetLocalScale(rest);
  }};
  object->SetLocalScale(Vec3(0));
  // The part's own delay comes on top of its turn in the sequence: 0.19 from the animator and 0.5
  // here make 0.69.
  co_yield FiberHelper::Wait(delay + aditionalDelay);
  co_yield FiberHelper::RunParallel(Animation::ScaleTransform(object, kVanished, rest, Curves().viewScaleIn, 0));
}

Routine ViewAnimationWobbleInOut::WobbleAnimOut(float delay) {
  // Otherwise OnUpdate would take up the idle wobble once the fiber ends, and its scale of about 1
  // would bring the part back.
  constantWobble = false;
  co_yield FiberHelper::Wait(delay);
  // The starting scale is read after the wait, so the shrinking goes on from whatever size the
  // part has by then.
  co_yield Animation::ScaleTransform(Owner(), Owner().LocalScale(), kVanished, Curves().viewScaleOut, 0);
}

void ViewAnimationWobbleInOut::OnUpdate() {
  // The idle wobble writes the scale only while no animation does; the two would overwrite each
  // other.
  if (animFiber.IsTerminated() && constantWobble) {
    const Vec3 place = Owner().Position();
    const float o = animationOffset;
    // The position shifts the phase, so parts in different places don't move in step. The offset
    // sets the speed: 4 times the elapsed time for 0, and 5 * 1.1 = 5.5 times for 1.
    const float a = (place.x + place.y) * 0.1f + (o + 4) * (Time::Elapsed() * (1 + 0.1f * o));
    // Stays between 0.99 and 1.01. Sine and cosine keep x and y a quarter turn apart, so the part
    // is stretched one way and then the other.
    Owner().SetLocalScale({1 + 0.01f * std::sin(a), 1 + 0.01f * std::cos(a), UIWidget::kDefaultScaleZ});
  }
  // The fiber is a manual one, so appearing and disappearing advance through this call.
  animFiber.Step();
}

void WobbleAnimationComponent::Describe(TypeBuilder<WobbleAnimationComponent>& type) {
  type.Base<Component>().Field("animationOffset", &WobbleAnimationComponent::animationOffset);
}

void WobbleAnimationComponent::OnUpdate() {
  const float o = animationOffset;
  // An offset of 0 runs at the elapsed time itself, an offset of 1 at 2 * 1.1 = 2.2 times that.
  const float a = (o + 1) * Time::Elapsed() * (1 + 0.1f * o);
  Owner().SetLocalScale({1 + 0.01f * std::sin(a), 1 + 0.01f * std::cos(a), zScale});
}

void ViewLayerSlideInAnimation::Describe(TypeBuilder<ViewLayerSlideInAnimation>& type) {
  type.Base<UIViewLayerAnimation>()
      .Field("curveIn", &ViewLayerSlideInAnimation::curveIn)
      .Field("curveOut", &ViewLayerSlideInAnimation::curveOut)
      .Field("mode", &ViewLayerSlideInAnimation::mode);
}

// For when no view is at hand to be measured, so the usual distance is taken as it is.
Vec3 ViewLayerSlideInAnimation::GetDestination(SlideMode towards) const { return OffScreen(towards, 1000); }

// A view larger than the usual distance goes as far as it is large.
Vec3 ViewLayerSlideInAnimation::GetDestination(SlideMode towards, const UIView& view) const {
  // Sliding Up, a view 1400 high goes to y = 1400 and one 600 high to y = 1000. Unlike in
  // ViewAnimatorSlideIn, the view's present position isn't added.
  const bool vertical = towards == SlideMode::Up || towards == SlideMode::Down;
  const Vec2 size = view.GetElementSize();
  return OffScreen(towards, std::max(1000.f, vertical ? size.y : size.x));
}

Routine ViewLayerSlideInAnimation::AnimateIn(Ref<UIView> view) {
  const Vec3 outOfView = GetDestination(mode, *view);
  // Happens at the call, before the returned routine takes its first step, so the view doesn't
  // wait at its old place.
  view->Owner().SetLocalPosition(outOfView);
  return MoveLocal(&view->Owner(), outOfView, orgLocalPos, curveIn);
}

Routine ViewLayerSlideInAnimation::AnimateOut(Ref<UIView> view) {
  return MoveLocal(&view->Owner(), orgLocalPos, GetDestination(mode, *view), curveOut);
}

void ViewLayerScaleAnimation::Describe(TypeBuilder<ViewLayerScaleAnimation>& type) {
  type.Base<UIViewLayerAnimation>();
}

Routine ViewLayerScaleAnimation::AnimateIn(Ref<UIView> view) {
  // Hides the view from the call until the routine's first step sets a scale.
  view->Owner().SetLocalScale(Vec3(0));
  return ScaleLocal(&view->Owner(), {1.1f, 1.1f, UIWidget::kDefaultScaleZ}, Vec3(1),
                    AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f);
}

Routine ViewLayerScaleAnimation::AnimateOut(Ref<UIView> view) {
  view->Owner().SetLocalScale(Vec3(0));
  return ScaleLocal(&view->Owner(), Vec3(1), {0.9f, 0.9f, UIWidget::kDefaultScaleZ},
                    AnimationCurve::EaseInOut(0, 0, 1, 1), 0.1f);
}

void ViewAnimatorDummy::Describe(TypeBuilder<ViewAnimatorDummy>& type) { type.Base<UIViewLayerAnimation>(); }

}  // namespace tobrin::views
