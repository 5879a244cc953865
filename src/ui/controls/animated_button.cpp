/*
 * Animates the scale of a button's object and keeps its title inside the button. Pressing,
 * appearing and vanishing each start a routine on one fiber, which OnUpdate steps by hand; the
 * idle wobble writes the scale only once that fiber has ended, so the two don't fight over it.
 * PrepareAppearAnim belongs before PlayAppearAnim, or the button shows at its old size until the
 * routine takes hold.
 */
#include "ui/controls/animated_button.h"

#include <algorithm>
#include <cmath>

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/random.h"
#include "engine/scene/time.h"
#include "platform/database/database.h"
#include "ui/common/serialize_property.h"
#include "ui/common/ui_host.h"
#include "ui/controls/ui_button.h"
#include "ui/elements/ui_element.h"
#include "ui/text/ui_label.h"

namespace tobrin::ui {
namespace {

const Vec3 kResting{1, 1, UIWidget::kDefaultScaleZ};
const Vec3 kVanished{0, 0, UIWidget::kDefaultScaleZ};
const Vec3 kSquashed{0.7f};
// What a title leaves free at either end of its button, as a share of the button's height: the ends are round.
constexpr float kTitleInset = 0.12f;

SoundDefinition& SoundOf(AnimatedButton::ButtonMood mood) {
  using enum AnimatedButton::ButtonMood;
  SoundDatabase& sounds = Database::Sounds();
  return mood == Confirm ? sounds.buttonEngage : mood == Dismiss ? sounds.buttonDismiss : sounds.buttonTap;
}

// A button that is hidden half way through must not come back at that size.
Routine GrowToRest(Ref<SceneObject> button, float delay, Vec3 from, AnimationCurve curve) {
  // Handed over before the scale is touched, so that an end at any later step, such as Terminate
  // in OnDisable, still puts the button at rest.
  co_yield Fiber::OnExit{[button] {
    if (button) button->SetLocalScale(kResting);
  }};
  button->SetLocalScale(from);
  co_yield FiberHelper::Wait(delay);
  co_yield FiberAnimation::ScaleTransform(button, from, kResting, curve, 0);
}

// The starting scale is read after the wait, so it shrinks from whatever size the button has by
// then.
Routine Disappear(Ref<SceneObject> button, float delay) {
  co_yield FiberHelper::Wait(delay);
  co_yield FiberAnimation::ScaleTransform(button, button->LocalScale(), kVanished, Database::Curves().viewScaleOut, 0);
}

}  // namespace

void Describe(TypeBuilder<AnimatedButton::ButtonMood>& type) {
  using enum AnimatedButton::ButtonMood;
  type.Values({{"Neutral", Neutral}, {"Confirm", Confirm}, {"Dismiss", Dismiss}});
}

void AnimatedButton::Describe(TypeBuilder<AnimatedButton>& type) {
  type.Base<Component, IWobbleAnimated>()
      .Field("title", &AnimatedButton::title, MayBeEmpty())
      .Field("mood", &AnimatedButton::mood, SerializeProperty{})
      .Field("playAppearAnimation", &AnimatedButton::playAppearAnimation, SerializeProperty{})
      .Field("constantWobble", &AnimatedButton::constantWobble, SerializeProperty{})
      .Field("wobbleFactor", &AnimatedButton::wobbleFactor, SerializeProperty{})
      .Property("Title", &AnimatedButton::Title, &AnimatedButton::SetTitle, SerializeLocalizableProperty())
      .Handler("ViewWillAppear", &AnimatedButton::ViewWillAppear)
      .Handler("UIElementSizeChanged", &AnimatedButton::FitTitle)
      .Handler("OnPress", &AnimatedButton::OnPress);
}

std::string AnimatedButton::Title() const { return title ? title->Text() : ""; }

void AnimatedButton::SetTitle(std::string_view text) {
  if (title) title->SetText(text);
}

// A wobble that stops would otherwise leave its last offset on the button.
void AnimatedButton::SetConstantWobble(bool wobbles) {
  Owner().SetLocalScale(kResting);
  constantWobble = wobbles;
}

void AnimatedButton::PrepareAppearAnim() {
  if (playAppearAnimation) Owner().SetLocalScale(kVanished);
}

void AnimatedButton::PlayAppearAnim(float delay) {
  if (playAppearAnimation) animFiber.Start(GrowToRest(Owner(), delay, kVanished, Database::Curves().viewScaleIn));
}

// The wobble goes off too: once the fiber ended, it would set the scale near 1 and bring the
// button back.
void AnimatedButton::PlayDissapearAnim(float delay) {
  constantWobble = false;
  animFiber.Start(Disappear(Owner(), delay));
}

void AnimatedButton::OnFirstFrame() {
  if (!title) return;
  SetTitle(UIHost::Localize(Title()));
  FitTitle();
}

void AnimatedButton::FitTitle() {
  // Only a direct child's position and scale are measured in the button's own space, as the sum
  // below needs.
  if (!title || title->Owner().Parent() != &Owner()) return;
  const Ref<UIElement> button = GetElement(*this);
  const Ref<UIElement> box = GetElement(*title);
  const float scale = title->Owner().LocalScale().x;
  if (!button || !box || !button->SizeIsValid() || scale <= 0) return;
  // Taken before the first SetSize, so it is the template's width and not one already narrowed.
  if (titleWidth <= 0) titleWidth = box->Size().x;
  const Vec2 size = button->Size();
  // An offset to one side is taken off both. A 200 by 100 button with its title 10 off centre
  // leaves 200 - 2 * (12 + 10) = 156, which at a title scale of 0.5 is 312 in the box's own units.
  const float room = size.x - 2 * (kTitleInset * size.y + std::abs(title->Owner().LocalPosition().x));
  const float width = std::clamp(room / scale, 0.f, titleWidth);
  if (width != box->Size().x) box->SetSize({width, box->Size().y});
}

void AnimatedButton::OnUpdate() {
  if (!animFiber.IsTerminated()) {
    animFiber.Step();
  } else if (constantWobble) {
    Wobble();
  }
}

void AnimatedButton::ViewWillAppear() {
  // Replaces the click type set in the template, so that the button fires together with the squash
  // and the sound.
  if (const Ref<UIButton> button = GetButton(*this)) button->clickType = ClickType::Press;
  animationOffset = Random::Value();
}

void AnimatedButton::OnPress(bool pressed) {
  if (!pressed) return;
  animFiber.Start(GrowToRest(Owner(), 0, kSquashed, Database::Curves().wobblyButtonPress));
  SoundOf(mood).Play();
}

void AnimatedButton::Wobble() {
  const Vec3 place = Owner().Position();
  const float phase =
      (place.x + place.y) * 0.1f + (animationOffset + 4) * Time::Elapsed() * (1 + animationOffset * 0.1f);
  // Built on kResting each time, so nothing adds up over the frames. A factor of 0.01 keeps width
  // and height between 0.99 and 1.01, a quarter turn apart.
  Owner().SetLocalScale(kResting + Vec3(std::sin(phase), std::cos(phase), 0) * wobbleFactor);
}

}  // namespace tobrin::ui
