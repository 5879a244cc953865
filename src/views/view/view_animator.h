#pragma once

#include "base/routine.h"
#include "engine/scene/asset.h"
#include "engine/scene/component.h"

namespace tobrin::views {

class UIView;

// Brings one part of a view in and out. A view runs all of its active animators side by side.
class UIViewAnimator : public Component {
 public:
  static void Describe(TypeBuilder<UIViewAnimator>& type);

  virtual Routine AnimateIn() = 0;
  virtual Routine AnimateOut() = 0;
  // Otherwise only the view's first animator of this class runs.
  virtual bool SupportsMultiplePerView() const { return true; }
};

// Brings a whole view in and out. One asset serves many views at once, so a run keeps its values in its routine.
class UIViewLayerAnimation : public Asset {
 public:
  static void Describe(TypeBuilder<UIViewLayerAnimation>& type);

  virtual Routine AnimateIn(Ref<UIView> view);
  virtual Routine AnimateOut(Ref<UIView> view);
};

}  // namespace tobrin::views
