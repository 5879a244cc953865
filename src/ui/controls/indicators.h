#pragma once

#include <string>

#include "boot/fibers/fiber.h"
#include "ui/sprites/sprite_variants.h"

namespace tobrin::ui {

// Switches the first sprite at or below its object between two names.
class SpriteStateHandler : public Component {
 public:
  static void Describe(TypeBuilder<SpriteStateHandler>& type);

  void SetState(bool isActive);

  std::string activeState, inactiveState;

 private:
  void OnCreate() override { SetState(isInitiallyActive); }

  bool isInitiallyActive = false;
};

// Shows one of three objects: done, next in line, or neither.
class CheckBox : public Component {
 public:
  static void Describe(TypeBuilder<CheckBox>& type);

  void SetChecked(bool value, bool isNext);

  Ref<SceneObject> checkedRoot, uncheckedRoot, nextRoot;
};

// Eases a filled sprite to each new value. A stub of it shows even without any progress.
class UIProgressBar : public Component {
 public:
  static void Describe(TypeBuilder<UIProgressBar>& type);

  float Progress() const { return progress; }
  // No more than 1.
  void SetProgress(float value);
  Routine AnimateFill(float targetFill) const;

  Ref<UIFilledSprite> fillSprite;
  float startFill = 0.25f;      // the fill at a progress of 0
  float pointModifier = 0.75f;  // and what a progress of 1 adds

 private:
  void OnDisable() override { progressFiber.Terminate(); }

  float progress = 0;
  Fiber progressFiber;
};

}  // namespace tobrin::ui
