#pragma once

#include <string>
#include <string_view>

#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"

namespace tobrin::ui {

class UILabel;

// Something that wobbles into place when its view appears.
class IWobbleAnimated {
 public:
  virtual ~IWobbleAnimated() = default;
  virtual SceneObject& Transform() const = 0;
  // Shrinks it out of sight, to be played in later.
  virtual void PrepareAppearAnim() = 0;
  virtual void PlayAppearAnim(float delay) = 0;
  virtual void PlayDissapearAnim(float delay) = 0;
};

// The feel of the game's buttons, beside a UIButton: a squash and a sound at the press, an idle wobble, and popping in
// and out with the view. A title that stands on the button keeps clear of its rounded ends: its box is never wider
// than the button leaves it, as the button's size changes, and never wider than its template made it.
class AnimatedButton : public Component, public IWobbleAnimated {
 public:
  enum class ButtonMood { Neutral, Confirm, Dismiss };
  friend void Describe(TypeBuilder<ButtonMood>& type);

  static void Describe(TypeBuilder<AnimatedButton>& type);

  // A button without a label has an empty title, and keeps it.
  std::string Title() const;
  void SetTitle(std::string_view text);
  void SetConstantWobble(bool wobbles);
  SceneObject& Transform() const override { return Owner(); }

  // The first two do nothing without `playAppearAnimation`.
  void PrepareAppearAnim() override;
  void PlayAppearAnim(float delay) override;
  void PlayDissapearAnim(float delay) override;

  Ref<UILabel> title;
  ButtonMood mood = ButtonMood::Neutral;  // picks the sound
  bool playAppearAnimation = true;
  float wobbleFactor = 0.01f;

 private:
  void OnFirstFrame() override;
  void OnUpdate() override;
  void OnDisable() override { animFiber.Terminate(); }
  void ViewWillAppear();
  void OnPress(bool pressed);
  void Wobble();
  void FitTitle();

  bool constantWobble = true;
  float animationOffset = 0;  // keeps neighbours out of step
  float titleWidth = 0;       // the width that the title's box was made with, once it is fitted
  Fiber animFiber{FiberBucket::Manual};
};

}  // namespace tobrin::ui
