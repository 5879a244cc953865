#pragma once

#include <memory>
#include <span>

#include "base/event.h"
#include "engine/render/layer_mask.h"
#include "engine/scene/component.h"

namespace tobrin::engine {

class DrawList;
class Material;
class Mesh;
class RenderTexture;
struct PixelRect;

// There is no depth buffer, so `Depth` and `Nothing` both leave what lower cameras have drawn.
enum class CameraClearFlags { SolidColor, Depth, Nothing };
void Describe(TypeBuilder<CameraClearFlags>& type);

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};  // of length 1

  Vec3 PointAt(float distance) const { return origin + direction * distance; }
};

// Lets a camera's post-render hook draw meshes that are on no scene object.
class CameraCanvas {
 public:
  CameraCanvas(DrawList& list, const Mat4& worldToPixels, Rect area)
      : list(list), worldToPixels(worldToPixels), area(area) {}

  void DrawMesh(const Mesh& mesh, const Material& material, Vec3 position, Vec3 scale = Vec3(1));

 private:
  DrawList& list;
  Mat4 worldToPixels;
  Rect area;
};

// An orthographic view along its object's z axis: smaller z is nearer. Screen points are pixels and viewport points
// fractions, both from the bottom-left corner, and the z of either is the distance from the camera.
class Camera : public Component {
 public:
  static void Describe(TypeBuilder<Camera>& type);

  // Those that are active and enabled, in the order they became so.
  static std::span<const Ref<Camera>> All();

  // `rect` in pixels, less what hangs over the edges.
  Rect PixelArea() const;
  float Aspect() const;
  // Half of what it sees, in world units.
  Vec2 HalfExtent() const { return {orthographicSize * Aspect(), orthographicSize}; }

  Mat4 WorldToScreen() const;
  Vec3 WorldToScreenPoint(Vec3 world) const { return WorldToScreen() * Vec4(world, 1); }
  Vec3 WorldToViewportPoint(Vec3 world) const { return ScreenToViewportPoint(WorldToScreenPoint(world)); }
  Vec3 ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  // From the near plane.
  Ray ScreenPointToRay(Vec2 screen) const;

  float depth = 0;  // cameras draw from the lowest to the highest
  LayerMask cullingMask = kAllLayers;
  CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
  Color backgroundColor = Color::Black();
  Rect rect{0, 0, 1, 1};       // in fractions of the screen
  float orthographicSize = 5;  // half the height that it sees
  float nearClipPlane = 0.3f;  // may be negative
  float farClipPlane = 1000;
  std::shared_ptr<RenderTexture> targetTexture;  // drawn into in place of the screen

  Event<CameraCanvas&> OnPostRender;

 private:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace tobrin::engine
