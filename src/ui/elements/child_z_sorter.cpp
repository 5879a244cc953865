/*
 * Numbers the objects below its own and turns each number into a local z.
 */
#include "ui/elements/child_z_sorter.h"

namespace tobrin::ui {
namespace {

void ForEachDescendant(const SceneObject& tree, bool includeInactive, FunctionRef<void(SceneObject&)> visit) {
  for (const auto& child : tree.Children()) {
    // Leaves out everything below an inactive child too, and uses up no place for it.
    if (!includeInactive && !child->IsActiveSelf()) continue;
    visit(*child);
    ForEachDescendant(*child, includeInactive, visit);
  }
}

}  // namespace

void ChildZSorter::Describe(TypeBuilder<ChildZSorter>& type) {
  type.Base<Component>().Field("zFactor", &ChildZSorter::zFactor);
}

void ChildZSorter::SortChildren(bool includeInactive) {
  const float ownZ = Owner().LocalPosition().z;
  int place = 0;
  ForEachDescendant(Owner(), includeInactive, [&](SceneObject& object) {
    // With an own z of 5 and a factor of -1, the first object visited gets 4, its first child 3,
    // and so on. x and y stay.
    object.SetLocalPosition({Vec2(object.LocalPosition()), ownZ + zFactor * ++place});
  });
}

}  // namespace tobrin::ui
