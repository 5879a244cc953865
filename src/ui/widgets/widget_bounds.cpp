/*
 * Measures the box around a tree's widgets by taking each widget's rectangle through a matrix into
 * the target space and merging the results. Both public functions rely on WidgetBounds and differ
 * in the matrix and in what they return for a tree without widgets.
 */
#include "ui/widgets/widget_bounds.h"

#include <limits>
#include <optional>

#include "engine/scene/scene_object.h"
#include "ui/widgets/ui_widget.h"

namespace tobrin::ui::UIMath {
namespace {

std::optional<Bounds> WidgetBounds(const SceneObject& tree, const Mat4& worldToSpace) {
  const auto widgets = tree.GetComponentsInChildren<UIWidget>();
  if (widgets.empty()) return std::nullopt;
  // Starts inside out, so that the first box replaces both ends.
  Vec3 min(std::numeric_limits<float>::max()), max = -min;
  for (const Ref<UIWidget>& widget : widgets) {
    const Vec2 size = widget->Size();
    // A pivot offset of (-0.5, 0.5) puts the centre at the origin; with (0, 0) and a size of 100
    // by 50 it is (50, -25).
    const Vec2 center = (widget->PivotOffset() + Vec2(0.5f, -0.5f)) * size;
    const Bounds box = Bounds{{center, 0}, {size, 0}}.Transformed(worldToSpace * widget->Owner().LocalToWorld());
    min = glm::min(min, box.Min());
    max = glm::max(max, box.Max());
  }
  return Bounds{(min + max) / 2.f, max - min};
}

}  // namespace

Bounds CalculateAbsoluteWidgetBounds(const SceneObject& tree) {
  return WidgetBounds(tree, Mat4(1)).value_or(Bounds{.center = tree.Position()});
}

Bounds CalculateRelativeWidgetBounds(const SceneObject& root, const SceneObject& child) {
  return WidgetBounds(child, root.WorldToLocal()).value_or(Bounds{});
}

}  // namespace tobrin::ui::UIMath
