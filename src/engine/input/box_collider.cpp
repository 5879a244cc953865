/*
 * Finds the boxes that a ray hits. Colliders join a shared list when enabled and leave it when
 * disabled; both queries walk it through ForEachHit, which filters by layer, distance and
 * clipping. RaycastAll sorts the hits and Raycast keeps the best so far, both by IsInFront, so
 * they rank hits alike.
 */
#include "engine/input/box_collider.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/clip_rect.h"

namespace tobrin::engine {
namespace {

std::vector<BoxCollider*>& EnabledColliders() {
  static auto& colliders = *new std::vector<BoxCollider*>;  // outlasts every scene object
  return colliders;
}

int DepthOf(const SceneObject* object) { return object ? 1 + DepthOf(object->Parent()) : 0; }

// Lifts the deeper object to the other's depth, then climbs both until they share a parent, where
// sibling order decides. A descendant comes later than its ancestor.
bool ComesLaterInHierarchy(const SceneObject* a, const SceneObject* b) {
  const int deeperBy = DepthOf(a) - DepthOf(b);
  for (int steps = deeperBy; steps > 0; --steps) a = a->Parent();
  for (int steps = deeperBy; steps < 0; ++steps) b = b->Parent();
  if (a == b) return deeperBy > 0;
  while (a->Parent() != b->Parent()) a = a->Parent(), b = b->Parent();
  return a->SiblingIndex() > b->SiblingIndex();
}

bool IsInFront(const RaycastHit& a, const RaycastHit& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return ComesLaterInHierarchy(&*a.object, &*b.object);
}

void ForEachHit(const Ray& ray, float maxDistance, LayerMask layers, FunctionRef<void(const RaycastHit&)> visit) {
  for (BoxCollider* collider : EnabledColliders()) {
    SceneObject& object = collider->Owner();
    if (!HasLayer(layers, object.Layer())) continue;
    const std::optional<float> distance = collider->Intersect(ray);
    if (!distance || *distance > maxDistance || ClipRect::Hides(object, ray.PointAt(*distance))) continue;
    visit({.collider = collider, .object = object, .point = ray.PointAt(*distance), .distance = *distance});
  }
}

}  // namespace

void BoxCollider::Describe(TypeBuilder<BoxCollider>& type) {
  type.Base<Component>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
}

std::optional<float> BoxCollider::Intersect(const Ray& ray) const {
  glm::mat3 axes(Owner().LocalToWorld());
  Vec3 half = abs(size) / 2.f;
  // A z axis scaled to 0 would leave no inverse, so a perpendicular one stands in and the box has
  // no thickness.
  if (axes[2] == Vec3(0)) {
    axes[2] = cross(axes[0], axes[1]);
    half.z = 0;
  }
  if (!std::isnormal(determinant(axes))) return std::nullopt;

  const glm::mat3 toLocal = inverse(axes);
  // The direction is not normalised, so distances found here also hold along the world ray.
  const Vec3 origin = toLocal * (ray.origin - Owner().TransformPoint(center)), direction = toLocal * ray.direction;
  // From inside the box, entry stays 0; for a box behind the ray, exit falls below it.
  float entry = 0, exit = kEndlessRay;
  for (int axis = 0; axis < 3; ++axis) {
    if (direction[axis] == 0) {
      if (!(std::abs(origin[axis]) <= half[axis])) return std::nullopt;
      continue;
    }
    // With half 0.5, origin -3 and direction 2, a is 1.25 and b 1.75; a negative direction swaps
    // their order.
    const float a = (-half[axis] - origin[axis]) / direction[axis], b = (half[axis] - origin[axis]) / direction[axis];
    if (std::isnan(a)) return std::nullopt;
    entry = std::max(entry, std::min(a, b));
    exit = std::min(exit, std::max(a, b));
  }
  return entry <= exit ? std::optional(entry) : std::nullopt;
}

void BoxCollider::OnEnable() {
  slot = EnabledColliders().size();
  EnabledColliders().push_back(this);
}

void BoxCollider::OnDisable() {
  std::vector<BoxCollider*>& colliders = EnabledColliders();
  // The last collider fills the gap and must learn its new slot, or its own removal would drop
  // another entry. The list's order changes.
  colliders.back()->slot = slot;
  colliders[slot] = colliders.back();
  colliders.pop_back();
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask layers) {
  std::vector<RaycastHit> hits;
  ForEachHit(ray, maxDistance, layers, [&](const RaycastHit& hit) { hits.push_back(hit); });
  std::ranges::sort(hits, IsInFront);
  return hits;
}

std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, LayerMask layers) {
  std::optional<RaycastHit> first;
  ForEachHit(ray, maxDistance, layers, [&](const RaycastHit& hit) {
    if (!first || IsInFront(hit, *first)) first = hit;
  });
  return first;
}

}  // namespace tobrin::engine
