/*
 * Works out what can be pressed by looking through the screen's cameras, the top one first.
 * AddColliders projects a collider's middle to the screen and keeps it when ObjectAt, casting from
 * that point, hits the collider's own object. AddSystemOverlay then edits the lists collected so
 * far, so it has to come last.
 */
#include "drive/sight.h"

#include "engine/input/box_collider.h"
#include "engine/overlay/system_overlay.h"
#include "engine/scene/scene.h"

namespace tobrin::drive {
namespace {

Ref<SceneObject> ObjectAt(Vec2 point, std::span<const Ref<Camera>> cameras) {
  for (const Ref<Camera>& camera : cameras) {
    if (!camera->PixelArea().Contains(point)) continue;
    const float range = camera->farClipPlane - camera->nearClipPlane;
    // A miss falls through to the next camera below.
    if (const auto hit = Raycast(camera->ScreenPointToRay(point), range, camera->cullingMask)) return hit->object;
  }
  return nullptr;
}

}  // namespace

std::vector<Ref<Camera>> CamerasFromTheTop() {
  // Reversed before the stable sort, so that among equal depths the later camera comes first: A,
  // B, C with depths 0, 1, 0 end as B, C, A.
  std::vector<Ref<Camera>> cameras(Camera::All().rbegin(), Camera::All().rend());
  std::erase_if(cameras, [](const Ref<Camera>& camera) { return camera->targetTexture != nullptr; });
  std::ranges::stable_sort(cameras, std::greater(), [](const Ref<Camera>& camera) { return camera->depth; });
  return cameras;
}

void Sight::AddColliders() {
  const std::vector<Ref<Camera>> cameras = CamerasFromTheTop();
  for (const Ref<BoxCollider>& collider : Scene::Current().FindComponents<BoxCollider>()) {
    SceneObject& object = collider->Owner();
    const auto camera =
        std::ranges::find_if(cameras, [&](auto& it) { return HasLayer(it->cullingMask, object.Layer()); });
    if (camera == cameras.end() || !collider->IsActiveAndEnabled()) continue;
    const Vec2 middle = (*camera)->WorldToScreenPoint(collider->WorldBounds().center);
    if (ObjectAt(middle, cameras) == &object) buttons.push_back({object.name, middle, object});
  }
}

void Sight::AddSystemOverlay() {
  const auto isCovered = [area = SystemOverlay::Claim().area](auto& item) { return area.Contains(item.position); };
  // Runs before the overlay's own entries are added, or those inside the area would be dropped
  // too.
  std::erase_if(texts, isCovered);
  std::erase_if(buttons, isCovered);
  for (const Gui::Shown& shown : SystemOverlay::OnShow()) {
    texts.push_back({shown.text, shown.area.Center()});
    if (shown.isButton) buttons.push_back({shown.text, shown.area.Center()});
  }
}

}  // namespace tobrin::drive
