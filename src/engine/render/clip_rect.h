#pragma once

#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace tobrin::engine {

// Cuts its object and everything below it to a rectangle, for the eye and for raycasts. Nested ones intersect. The cut
// runs along the screen's axes, so under a rotation it is the rectangle's bounding box.
class ClipRect : public Component {
 public:
  static void Describe(TypeBuilder<ClipRect>& type);

  // Whether a point in the world is cut away from `object` by a clip on it or above it.
  static bool Hides(const SceneObject& object, Vec3 point);

  Bounds LocalBounds() const { return {.center = {center, 0}, .size = {size, 0}}; }

  // In the object's own space.
  Vec2 center;
  Vec2 size{100, 100};
};

}  // namespace tobrin::engine
