#pragma once

#include "engine/scene/component.h"

namespace tobrin::views {

// Beside a popup's view. A landscape screen would show a view without a bound on its width at the whole height of its
// upright design, and so the popup in its middle small, between wide empty sides. With this the view is only as tall
// there as the content that keeps its place needs, with a margin above and below, so that the popup fills the height.
// Content that keeps its place is every active element that follows none of the view's edges, with what it holds.
// The shared dialog has it.
class PopupFit : public Component {
 public:
  static void Describe(TypeBuilder<PopupFit>& type);

  // The height of the view that the content and the margins take, in the design's units; 0 without content.
  float FittedHeight() const;

  float margin = 12;
};

}  // namespace tobrin::views
