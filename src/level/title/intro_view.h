/*
 * Declares the title screen's view, which steps its own reveal and keeps separate fibers for
 * logging in and for hiding the connect button.
 */
#pragma once

#include "base/routine.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/animation_curve.h"
#include "views/view/ui_view.h"

namespace tobrin::level {

// The title screen of a returning player: the boardwalk, then the game's title, then the buttons.
class IntroView final : public UIView {
 public:
  static void Describe(TypeBuilder<IntroView>& type);

  void StartGame();
  void SocialButtonClicked();

  AnimationCurve titleScaleCurve;
  Ref<SceneObject> bottomButtonsPivot;
  Ref<SceneObject> connectButton;
  Ref<SceneObject> titlePivot;
  // Seconds before the title shows, unless a mouse press ends the wait.
  float showTitleAfter = 20;
  // Counted from the end of the title's animation, not from loading.
  float showButtonAfter = .5f;

 protected:
  void ViewLoad(const ViewParameters& parameters) override;
  void ScreenSizeChanged() override;
  void ViewWillDisappear() override;
  void OnDestroy() override;

 private:
  void OnUpdate() override;
  static bool IsUserLoggedIn();

  Routine Animate();
  Routine AnimateTitle(float wait);
  Routine AnimateButton(float wait);
  Routine HideLoginButtonCr();
  Routine DoSocialLogin();
  static Routine AskToQuit();
  static Routine StartGameCr();

  // Means something only once restRecorded is true, which the first ViewLoad sees to.
  Vec3 buttonsRestPosition{0};
  bool restRecorded = false;
  Fiber connectionFiber, hideLoginButtonFiber;
  // Manual, so it advances only when this view steps it.
  Fiber fiber{FiberBucket::Manual};
};

}  // namespace tobrin::level
