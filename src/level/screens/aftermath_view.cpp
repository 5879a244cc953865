/*
 * Closes the view with 0 when autoDismissTimeout has run down to 0 or didDismiss is set, whichever
 * comes first. The countdown starts once the view has appeared and runs on a fiber that OnDisable
 * terminates.
 */
#include "level/screens/aftermath_view.h"

#include "base/type_builder.h"
#include "engine/scene/time.h"

namespace tobrin::level {

void AfterMathView::Describe(TypeBuilder<AfterMathView>& type) {
  using T = AfterMathView;
  type.Base<views::UIView>()
      .FullName("TobrinNomwick.AfterMathView")
      .Field("autoDismissTimeout", &T::autoDismissTimeout)
      .Handler("DismissClicked", &T::DismissClicked);
}

void AfterMathView::ViewDidAppear() { fiber.Start(Countdown()); }

Routine AfterMathView::Countdown() {
  while (autoDismissTimeout > 0 && !didDismiss) {
    autoDismissTimeout -= Time::DeltaTime();
    co_yield kNextFrame;
  }
  Close(0);
}

}  // namespace tobrin::level
