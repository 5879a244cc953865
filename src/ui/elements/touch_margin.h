#pragma once

#include "engine/scene/component.h"

namespace tobrin::ui {

// How far the collider of its object's element reaches beyond the element on each side, so that a small button takes
// touches the size of a finger while its rectangle, and the layout around it, keep their own size.
class TouchMargin final : public Component {
 public:
  static void Describe(TypeBuilder<TouchMargin>& type);

  Vec2 margin{0};
};

}  // namespace tobrin::ui
