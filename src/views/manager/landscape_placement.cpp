/*
 * Moves marked parts of a view between their upright and landscape places, remembering the upright
 * one so that the change can be undone.
 */
#include "views/manager/landscape_placement.h"

#include "base/type_builder.h"
#include "engine/scene/scene_object.h"
#include "ui/elements/ui_element.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views {

void LandscapePlacement::Describe(TypeBuilder<LandscapePlacement>& type) {
  type.Base<Component>()
      .Field("position", &LandscapePlacement::position)
      .Field("scale", &LandscapePlacement::scale)
      .Field("size", &LandscapePlacement::size);
}

void LandscapePlacement::Place(bool landscape) {
  // The element is looked up only when both sides of the landscape size are above 0; otherwise no
  // size is changed in either orientation.
  const Ref<ui::UIElement> element = size.x > 0 && size.y > 0 ? ui::GetElement(Owner()) : nullptr;
  // Taken once, on the first call and before anything moves. Taken later, it could record the
  // landscape place as the upright one.
  if (!upright) upright = Rest{Owner().LocalPosition(), Owner().LocalScale(), element ? element->Size() : Vec2(0)};
  Owner().SetLocalPosition(landscape ? position : upright->position);
  Owner().SetLocalScale(landscape ? Vec3(scale, scale, 1) : upright->scale);
  if (element) element->SetSizeAndDoLayout(landscape ? size : upright->size);
}

void PlaceForOrientation(SceneObject& root, bool landscape) {
  for (const Ref<LandscapePlacement>& placement : root.GetComponentsInChildren<LandscapePlacement>(Inactive::Include)) {
    placement->Place(landscape);
  }
}

void PlaceForScreen(SceneObject& root) {
  if (!UIViewManager::HasInstance()) return;
  // The ratio is below 1 when the screen is wider than tall.
  PlaceForOrientation(root, UIViewManager::Instance().CurrentAspectRatio() < 1);
}

}  // namespace tobrin::views
