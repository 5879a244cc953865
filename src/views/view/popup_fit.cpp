#include "views/view/popup_fit.h"

#include "base/type_builder.h"
#include "engine/render/clip_rect.h"
#include "engine/scene/scene_object.h"
#include "ui/elements/ui_element.h"

namespace tobrin::views {
namespace {

// How far above or below the root's centre the elements below `object` reach that follow none of the view's edges.
float ReachOfFixedContent(const SceneObject& object, const SceneObject& root) {
  float reach = 0;
  for (const std::shared_ptr<SceneObject>& child : object.Children()) {
    if (!child->IsActiveSelf()) continue;
    const Ref<ui::UIElement> element = ui::GetElement(*child);
    if (element && element->autoSizing != ui::UIAutoSizing::None) continue;
    if (element && element->SizeIsValid()) {
      const Vec2 half = element->Size() / 2.f;
      for (const Vec2 corner : {half, Vec2(half.x, -half.y), -half, Vec2(-half.x, half.y)}) {
        reach = std::max(reach, std::abs(root.InverseTransformPoint(child->TransformPoint(Vec3(corner, 0))).y));
      }
    }
    // What a clipped list holds beyond its rectangle is scrolled out of sight.
    if (!child->GetComponent<ClipRect>()) reach = std::max(reach, ReachOfFixedContent(*child, root));
  }
  return reach;
}

}  // namespace

void PopupFit::Describe(TypeBuilder<PopupFit>& type) { type.Base<Component>().Field("margin", &PopupFit::margin); }

float PopupFit::FittedHeight() const {
  const float reach = ReachOfFixedContent(Owner(), Owner());
  return reach > 0 ? 2 * (reach + margin) : 0;
}

}  // namespace tobrin::views
