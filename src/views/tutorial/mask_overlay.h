#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "boot/fibers/fiber.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/animation_curve.h"

namespace tobrin::engine {
class MeshRenderer;
class RenderTexture;
}  // namespace tobrin::engine

namespace tobrin::ui {
class UIElement;
class UIWidget;
}  // namespace tobrin::ui

namespace tobrin::views {

class UIView;

// One soft hole in the tutorial's dimming. Viewport positions run from 0 to 1 across the screen; viewport sizes are in
// the camera's device units, in which the whole screen is 2 wide and 2 high.
class MaskOverlayCutout {
 public:
  Vec2 ViewportPosition() const { return viewportPosition; }
  void SetViewportPosition(Vec2 value);
  Vec2 ViewportSize() const { return viewportSize; }
  void SetViewportSize(Vec2 value);
  bool Oval() const { return oval; }
  void SetOval(bool value);

  // With a camera these are projected into viewport values; without one they are taken as viewport values.
  Vec3 WorldPosition() const { return worldPosition; }
  void SetWorldPosition(Vec3 value);
  Vec2 WorldSize() const { return worldSize; }
  void SetWorldSize(Vec2 value);

  void SetFromWorldSpace(Ref<engine::Camera> camera, Vec3 position, Vec2 size);
  // Projects the world values again, for a camera that has moved.
  void Refresh();

  Ref<engine::Camera> Camera;  // the camera that shows what is pointed at
  std::string Layer;

 private:
  friend class MaskOverlay;
  void Changed() const;

  Vec2 viewportPosition{0.5f, 0.5f};
  Vec2 viewportSize;
  bool oval = false;
  Vec3 worldPosition;
  Vec2 worldSize;
  std::function<void()> changed;  // set by the overlay that holds the cutout
};

// Darkens the whole screen but for a few soft holes, for a tutorial to point at something. The holes are drawn into a
// small buffer, grey with white blobs, which a camera of its own lays over the views. Several callers may hold it on at
// once, each by an id; cutouts are grouped by layer so that a tutorial step can drop its own.
class MaskOverlay {
 public:
  static constexpr int kBufferSide = 256;
  static constexpr float kFadeDuration = 0.5f;

  // Built on first use, and again once its cameras have gone with their scene.
  static MaskOverlay& Instance();

  std::shared_ptr<MaskOverlayCutout> AddCutout(std::string layer);
  void RemoveCutout(const std::shared_ptr<MaskOverlayCutout>& cutout);
  void RemoveAllCutoutsFromLayer(const std::string& layer);
  void Clear();
  bool HasAnyCutouts() const { return !cutouts.empty(); }
  const std::vector<std::shared_ptr<MaskOverlayCutout>>& Cutouts() const { return cutouts; }

  void Enable(std::optional<std::string> id = std::nullopt);
  void Disable(std::optional<std::string> id = std::nullopt);
  bool Enabled() const { return defaultIdEnabled || !enabledIds.empty(); }

  // The strength of the dimming at full progress.
  float Alpha() const { return alpha; }
  void SetAlpha(float value);
  // 0 while off, 1 when fully faded in.
  float EnabledProgress() const { return enabledProgress; }
  float Depth() const;
  void SetDepth(float depth);

  // Projects every cutout again from its world values for the next two redraws.
  void Refresh();
  // Lets go of everything; the next Instance() builds it anew.
  void Destroy();

  const Ref<Camera>& BufferCamera() const { return renderBufferCamera; }
  const Ref<Camera>& OverlayCamera() const { return overlayCamera; }

 private:
  MaskOverlay();
  void ApplyAlpha();
  void MarkDirty();
  void FadeTo(float progress);
  Routine AnimateProgress(float from, float to);
  void DrawBlobs(engine::CameraCanvas& canvas);
  void DrawOverlay(engine::CameraCanvas& canvas);
  void Unhook(MaskOverlayCutout& cutout) const { cutout.changed = nullptr; }

  std::shared_ptr<Material> blobMaterial;
  std::shared_ptr<Material> overlayMaterial;
  std::shared_ptr<engine::RenderTexture> renderBuffer;
  Ref<Camera> renderBufferCamera;
  Ref<Camera> overlayCamera;
  Mesh blobMesh;
  Mesh blobRectangleMesh;
  Subscription blobsRenderer;
  Subscription overlayRenderer;

  std::vector<std::shared_ptr<MaskOverlayCutout>> cutouts;
  float alpha = 0;
  float enabledProgress = 0;
  boot::Fiber enabledFiber{boot::FiberBucket::Update};
  std::set<std::string> enabledIds;
  bool defaultIdEnabled = false;
  int wantsRefresh = 0;
};

// Turns what is on the screen into cutouts, and animates them.
namespace MaskOverlayExtensions {

// The first active camera that draws exactly the object's layer, or every layer.
Ref<Camera> FindCameraFromGO(const SceneObject& object);
std::vector<Vec3> GetWorldSpaceVerticesFromMeshFilter(const MeshRenderer& meshFilter);
// The mean of the points, and the largest distance from it; the origin and 0 for none.
void GetCircumscripedCircleFromPoints(std::span<const Vec3> points, Vec3& centre, float& radius);

// A rectangle for each element.
void AddUIElements(MaskOverlay& overlay, const std::string& layer, std::span<const Ref<UIElement>> elements);
// `segments` ovals as wide as the widget, from it to `endPosition`.
void AddCapsuleCutout(MaskOverlay& overlay, const std::string& layer, const UIWidget& widget, Vec3 endPosition,
                      int segments);
void SetOvalFromMesh(MaskOverlayCutout& cutout, const MeshRenderer& meshFilter);
void SetOvalShapeFromMesh(MaskOverlayCutout& cutout, const Component& component);
void SetOvalFromSceneObject(MaskOverlayCutout& cutout, const SceneObject& object, Vec2 worldSize);
void SetRectFromSceneObject(MaskOverlayCutout& cutout, const SceneObject& object, Vec2 worldSize);

Routine AnimateAlpha(float source, float dest, float duration, AnimationCurve curve);
// The hole shrinks from beyond the whole screen onto the element.
Routine AnimateHighlightUIElement(std::shared_ptr<MaskOverlayCutout> cutout, Ref<UIElement> element, float duration,
                                  AnimationCurve curve);
// Just above the camera of the view's layer, when it has one.
void SetDepthAboveView(MaskOverlay& overlay, const Ref<UIView>& view);

}  // namespace MaskOverlayExtensions

}  // namespace tobrin::views
