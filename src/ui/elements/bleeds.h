#pragma once

#include "engine/scene/component.h"

namespace tobrin::ui {

// Says that its picture, with what it holds, runs past the screen's edge on purpose, as a scene's ground that the
// screen shows a part of: the layout check leaves it out of what must be in sight whole.
class Bleeds final : public Component {
 public:
  static void Describe(TypeBuilder<Bleeds>& type);
};

}  // namespace tobrin::ui
