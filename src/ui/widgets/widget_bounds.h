#pragma once

#include "engine/render/mesh.h"

namespace tobrin::engine {
class SceneObject;
}

namespace tobrin::ui::UIMath {

// Around the active widgets of a tree: in the world, or in the space of `root`.
Bounds CalculateAbsoluteWidgetBounds(const SceneObject& tree);
Bounds CalculateRelativeWidgetBounds(const SceneObject& root, const SceneObject& child);
inline Bounds CalculateRelativeWidgetBounds(const SceneObject& tree) {
  return CalculateRelativeWidgetBounds(tree, tree);
}

}  // namespace tobrin::ui::UIMath
