/*
 * Tests a point against the active clips from an object up through its parents: the first that
 * leaves it outside hides it, and with no clip on the way nothing is hidden.
 */
#include "engine/render/clip_rect.h"

namespace tobrin::engine {

void ClipRect::Describe(TypeBuilder<ClipRect>& type) {
  type.Base<Component>().Field("center", &ClipRect::center).Field("size", &ClipRect::size);
}

bool ClipRect::Hides(const SceneObject& object, Vec3 point) {
  for (const SceneObject* holder = &object; holder; holder = holder->Parent()) {
    const Ref<ClipRect> clip = holder->GetComponent<ClipRect>();
    if (!clip || !clip->IsActiveAndEnabled()) continue;
    if (!clip->LocalBounds().Transformed(holder->LocalToWorld()).Face().Contains(point)) return true;
  }
  return false;
}

}  // namespace tobrin::engine
