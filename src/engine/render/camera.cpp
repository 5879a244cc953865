/*
 * Keeps the list of enabled cameras and turns points between the world, the screen and the
 * viewport. The conversions rest on `PixelArea`: `WorldToScreen` centres and scales by it, and the
 * way back goes through viewport fractions and the half extent. Where a size to divide by is zero,
 * the quotient is taken as zero.
 */
#include "engine/render/camera.h"

#include <glm/ext/matrix_transform.hpp>

#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/render/texture.h"

namespace tobrin::engine {
namespace {

std::vector<Ref<Camera>>& EnabledCameras() {
  static auto& cameras = *new std::vector<Ref<Camera>>;  // outlasts every scene object
  return cameras;
}

float Divide(float value, float by) { return by == 0 ? 0 : value / by; }

}  // namespace

void Describe(TypeBuilder<CameraClearFlags>& type) {
  using enum CameraClearFlags;
  type.Values({{"SolidColor", SolidColor}, {"Depth", Depth}, {"Nothing", Nothing}});
}

void CameraCanvas::DrawMesh(const Mesh& mesh, const Material& material, Vec3 position, Vec3 scale) {
  // The scale applies first, about the mesh's own origin, and then the position.
  list.Add(mesh, 0, glm::scale(glm::translate(worldToPixels, position), scale), material, PixelRect::Rounded(area));
}

void Camera::Describe(TypeBuilder<Camera>& type) {
  type.Base<Component>()
      .Field("depth", &Camera::depth)
      .Field("cullingMask", &Camera::cullingMask)
      .Field("clearFlags", &Camera::clearFlags)
      .Field("backgroundColor", &Camera::backgroundColor)
      .Field("rect", &Camera::rect)
      .Field("orthographicSize", &Camera::orthographicSize)
      .Field("nearClipPlane", &Camera::nearClipPlane)
      .Field("farClipPlane", &Camera::farClipPlane);
}

std::span<const Ref<Camera>> Camera::All() { return EnabledCameras(); }

Rect Camera::PixelArea() const {
  const Vec2 target = targetTexture ? Vec2(targetTexture->Width(), targetTexture->Height()) : Screen::Size();
  const Vec2 min = clamp(rect.Min(), 0.f, 1.f);
  // The upper edge is kept at or above the lower one, so the size is never negative. An x from
  // -0.5 to 0.5 on 1000 pixels gives 0 to 500.
  return Rect::FromMinMax(min * target, clamp(rect.Max(), min, Vec2(1)) * target);
}

float Camera::Aspect() const {
  const Rect area = PixelArea();
  return area.height > 0 ? area.width / area.height : 1;
}

Mat4 Camera::WorldToScreen() const {
  const Rect area = PixelArea();
  // An area 1000 high with an `orthographicSize` of 5 gives 100 pixels a unit. z is not scaled, so
  // it stays a distance in world units.
  const float pixelsPerUnit = Divide(area.height, 2 * orthographicSize);
  const Mat4 viewToScreen =
      glm::scale(glm::translate(Mat4(1), Vec3(area.Center(), 0)), Vec3(pixelsPerUnit, pixelsPerUnit, 1));
  return glm::translate(viewToScreen * mat4_cast(conjugate(Owner().Rotation())), -Owner().Position());
}

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  const Rect area = PixelArea();
  return {Divide(screen.x - area.x, area.width), Divide(screen.y - area.y, area.height), screen.z};
}

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  // Fractions from 0 to 1 become -1 to 1 round the middle: 0.75 with a half extent of 5 is 2.5
  // units.
  return Owner().Position() + Owner().Rotation() * Vec3((Vec2(viewport) * 2.f - 1.f) * HalfExtent(), viewport.z);
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  return {.origin = ScreenToWorldPoint({screen, nearClipPlane}), .direction = Owner().Rotation() * Vec3(0, 0, 1)};
}

void Camera::OnEnable() { EnabledCameras().push_back(this); }
void Camera::OnDisable() { std::erase(EnabledCameras(), Ref(this)); }

}  // namespace tobrin::engine
