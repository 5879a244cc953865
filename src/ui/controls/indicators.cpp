/*
 * Shows states and progress by switching sprites, objects and a sprite's fill. The two switches
 * act at once, while the progress bar starts a fiber that moves the fill over several frames.
 */
#include "ui/controls/indicators.h"

#include "boot/fibers/fiber_animation.h"
#include "ui/common/shown.h"

namespace tobrin::ui {
namespace {

// Each change takes this long, however far the fill has to go.
constexpr float kFillSeconds = 0.2f;

}  // namespace

void SpriteStateHandler::Describe(TypeBuilder<SpriteStateHandler>& type) {
  type.Base<Component>()
      .Field("activeState", &SpriteStateHandler::activeState, UISpriteNameAttribute())
      .Field("inactiveState", &SpriteStateHandler::inactiveState, UISpriteNameAttribute())
      .Field("isInitiallyActive", &SpriteStateHandler::isInitiallyActive);
}

void SpriteStateHandler::SetState(bool isActive) {
  isInitiallyActive = isActive;  // so that a state set before the object is first active holds
  // Inactive sprites are searched too, and one has to be there: the result is used unchecked.
  Owner().GetComponentInChildren<UISprite>(Inactive::Include)->SetSpriteName(isActive ? activeState : inactiveState);
}

void CheckBox::Describe(TypeBuilder<CheckBox>& type) {
  type.Base<Component>()
      .Field("checkedRoot", &CheckBox::checkedRoot)
      .Field("uncheckedRoot", &CheckBox::uncheckedRoot)
      .Field("nextRoot", &CheckBox::nextRoot, MayBeEmpty());
}

// A true value wins over isNext, so that at most one of the three is on.
void CheckBox::SetChecked(bool value, bool isNext) {
  checkedRoot->SetActive(value);
  uncheckedRoot->SetActive(!value && !isNext);
  SetShown(nextRoot, !value && isNext);
}

void UIProgressBar::Describe(TypeBuilder<UIProgressBar>& type) {
  type.Base<Component>()
      .Field("fillSprite", &UIProgressBar::fillSprite)
      .Field("startFill", &UIProgressBar::startFill)
      .Field("pointModifier", &UIProgressBar::pointModifier);
}

void UIProgressBar::SetProgress(float value) {
  progress = std::min(value, 1.f);
  // With the default fields, a progress of 0.5 aims at 0.25 + 0.5 * 0.75 = 0.625.
  progressFiber.Start(AnimateFill(startFill + progress * pointModifier));
}

Routine UIProgressBar::AnimateFill(float targetFill) const {
  return FiberAnimation::Animate(kFillSeconds, [sprite = fillSprite, targetFill](float t) {
    // Each step starts from the fill as it stands, not from the one at the start, so a new target
    // takes over without a jump. The sprite is captured by itself and checked, as it may be gone
    // before the end.
    if (sprite) sprite->SetFillAmount(Lerp(sprite->FillAmount(), targetFill, t));
  });
}

}  // namespace tobrin::ui
