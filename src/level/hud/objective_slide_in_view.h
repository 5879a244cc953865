#pragma once

#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

namespace tobrin::ui {
class UIElement;
class UILabel;
}  // namespace tobrin::ui
namespace tobrin::views {
class ViewAnimatorSlideIn;
}

namespace tobrin::level {

// The banner that presents the level's goal when a level without a tutorial starts: it slides in, the goal shows
// itself, and it goes after three seconds or at a tap. Closes with 0.
class ObjectiveSlideInView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<ObjectiveSlideInView>& type);

  void DismissClicked() { didDismiss = true; }
  Routine AnimateOnScreen();
  Routine WaitForUserInputAndAnimateOffScreen();

  Ref<views::ViewAnimatorSlideIn> slideIn;
  Ref<ui::UIElement> goalPivot;
  Ref<ui::UILabel> label;
  bool didDismiss = false;
  Ref<SceneObject> goal;
  float autoDismissTimout = 3;

 protected:
  void ViewLoad(const views::ViewParameters& parameters) override;
  void ViewWillAppear() override;
  void ViewDidAppear() override;
  void OnDisable() override { animFiber.Terminate(); }

 private:
  Fiber animFiber{FiberBucket::Update};
};

}  // namespace tobrin::level
