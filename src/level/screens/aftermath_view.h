#pragma once

#include "boot/fibers/fiber.h"
#include "views/view/ui_view.h"

namespace tobrin::level {

// The "Nomwick!" banner before the moves left turn into bonus pieces. It goes by itself after a moment, or at a touch,
// and closes with 0.
class AfterMathView final : public views::UIView {
 public:
  static void Describe(TypeBuilder<AfterMathView>& type);

  void DismissClicked() { didDismiss = true; }

  float autoDismissTimeout = 1;
  bool didDismiss = false;

 protected:
  void ViewDidAppear() override;
  void OnDisable() override { fiber.Terminate(); }

 private:
  Routine Countdown();

  Fiber fiber{FiberBucket::Update};
};

}  // namespace tobrin::level
