#pragma once

#include <limits>
#include <optional>
#include <vector>

#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace tobrin::engine {

// A box that rays can hit, in its object's own space. It may be flat.
class BoxCollider : public Component {
 public:
  static void Describe(TypeBuilder<BoxCollider>& type);

  Bounds WorldBounds() const { return Bounds{center, size}.Transformed(Owner().LocalToWorld()); }
  // How far along the ray it is entered. Nothing for a miss, and while the object's width or height is scaled to 0.
  std::optional<float> Intersect(const Ray& ray) const;

  Vec3 center;
  Vec3 size{1, 1, 1};

 private:
  void OnEnable() override;
  void OnDisable() override;

  size_t slot = 0;  // in the list of enabled colliders
};

struct RaycastHit {
  Ref<BoxCollider> collider;
  Ref<SceneObject> object;
  Vec3 point;
  float distance = 0;
};

inline constexpr float kEndlessRay = std::numeric_limits<float>::infinity();

// Among the enabled colliders on those layers, less what a `ClipRect` hides. Nearest first; at one distance, the object
// that is drawn on top comes first.
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kEndlessRay, LayerMask layers = kAllLayers);
// The first of those, found without allocating.
std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kEndlessRay, LayerMask layers = kAllLayers);

}  // namespace tobrin::engine
