#pragma once

#include "engine/scene/component.h"

namespace tobrin::ui {

// Says that its object, with what it holds, is meant to lie over another part of the layout, as a badge lies on the
// corner of its button or a ribbon across its foot: what the layout check counts as two things on top of each other
// leaves such a pair out. Without `over`, it lies over its parent and everything that the parent holds.
class LiesOver final : public Component {
 public:
  static void Describe(TypeBuilder<LiesOver>& type);

  // Its parent when empty.
  const SceneObject* Under() const;

  Ref<SceneObject> over;
};

}  // namespace tobrin::ui
