/*
 * Dims the screen and cuts soft holes into the dimming. A changed cutout calls back into the
 * overlay, which activates the buffer camera; after rendering, that camera draws one blob for each
 * cutout and, unless a refresh is pending, switches itself off again. A second camera lays the
 * buffer over the views. Enabling and disabling fade one progress value, which together with the
 * alpha sets the buffer's background grey and decides whether both cameras run. The extension
 * functions turn scene objects into the camera, position and size that a cutout projects.
 */
#include "views/tutorial/mask_overlay.h"

#include <algorithm>
#include <cmath>

#include "boot/fibers/fiber_animation.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "ui/elements/ui_element.h"
#include "ui/widgets/ui_widget.h"
#include "views/manager/ui_view_layer.h"
#include "views/manager/ui_view_manager.h"

namespace tobrin::views {
namespace {

// A strength or progress at or below this counts as off, so that a fade need not land on exactly
// 0.
constexpr float kOffBelow = 0.001f;
constexpr int kBlobSide = 64;

// Holds the one overlay, or null before first use and after Destroy.
std::unique_ptr<MaskOverlay>& TheOverlay() {
  static std::unique_ptr<MaskOverlay> overlay;
  return overlay;
}

// White, opaque in the middle and fading out towards the rim of the inscribed circle.
std::shared_ptr<Texture> MakeBlobTexture() {
  Image image({kBlobSide, kBlobSide});
  for (int y = 0; y < kBlobSide; ++y) {
    for (int x = 0; x < kBlobSide; ++x) {
      // Texel centres mapped to the range from -1 to 1: column 0 lies at about -0.98 and column 63
      // at about 0.98.
      const float dx = (x + 0.5f) / kBlobSide * 2 - 1, dy = (y + 0.5f) / kBlobSide * 2 - 1;
      // Stays 1 out to 0.6 of the radius, then falls to 0 at the rim; at distance 0.8 it is 0.5.
      // The clamp keeps the corners outside the circle at 0.
      const float t = std::clamp((1 - std::sqrt(dx * dx + dy * dy)) / 0.4f, 0.f, 1.f);
      // Smoothstep, so that the fade has no visible edge at either end; t = 0.5 gives an alpha of
      // 128.
      image.At(x, y) = {255, 255, 255, static_cast<uint8_t>(std::lround(255 * t * t * (3 - 2 * t)))};
    }
  }
  return std::make_shared<Texture>(std::move(image));
}

// A unit quad round the origin, over the whole texture.
Mesh MakeBlobMesh() {
  Mesh mesh;
  // Centred, so that the position given when drawing is the middle of the blob and the scale is
  // its full size.
  mesh.AddQuad({-0.5f, -0.5f, 1, 1});
  return mesh;
}

// A unit quad whose inner 95% is opaque and whose rim fades out; every corner samples one flat texel of the blob.
Mesh MakeRectangleMesh() {
  constexpr float kInner = 0.95f / 2, kOuter = 0.5f;
  // Four inner corners, then the four outer ones in the same order, so that the outer partner of
  // corner i is i + 4. The triangles below rely on this.
  const std::vector<Vec3> positions = {{-kInner, -kInner, 0}, {kInner, -kInner, 0},  {kInner, kInner, 0},
                                       {-kInner, kInner, 0},  {-kOuter, -kOuter, 0}, {kOuter, -kOuter, 0},
                                       {kOuter, kOuter, 0},   {-kOuter, kOuter, 0}};
  // The rim stays white and loses only its alpha, so the fade brings in no other colour.
  const Color opaque = Color::White(), clear{1, 1, 1, 0};
  const std::vector<Color> colors = {opaque, opaque, opaque, opaque, clear, clear, clear, clear};
  // The exact middle of a 64-texel texture is a border between texels; the small offset moves the
  // sample to 32.032, inside one. The texel is opaque white there, which leaves the shape to the
  // vertex colours.
  const std::vector<Vec2> uvs(positions.size(), Vec2(0.5f, 0.5f) + Vec2(0.0005f));
  std::vector<int> triangles = {0, 1, 2, 0, 2, 3};
  for (int side = 0; side < 4; ++side) {
    // Two triangles join each inner edge to its outer edge. The modulo closes the ring: side 3
    // pairs corner 3 with corner 0.
    const int inner = side, next = (side + 1) % 4;
    triangles.insert(triangles.end(), {inner + 4, next + 4, next, inner + 4, next, inner});
  }
  Mesh mesh;
  mesh.SetVertices(positions);
  mesh.SetColors(colors);
  mesh.SetUvs(uvs);
  mesh.SetTriangles(triangles);
  return mesh;
}

Ref<Camera> AddCamera(const std::string& name, Vec3 position) {
  const Ref<SceneObject> object = SceneObject::Create(name);
  object->SetPosition(position);
  const Ref<Camera> camera = object->AddComponent<Camera>();
  // Draws nothing from the scene, so the picture comes from the post-render handlers alone. It
  // also keeps FindCameraFromGO from choosing these cameras.
  camera->cullingMask = 0;
  // Half the visible height, so the view is 2 units high, which the draw calls below count on.
  camera->orthographicSize = 1;
  camera->nearClipPlane = 1;
  camera->farClipPlane = 2;
  return camera;
}

}  // namespace

// Leaves the world position as it was, so with a camera set a later Refresh replaces this value.
void MaskOverlayCutout::SetViewportPosition(Vec2 value) {
  viewportPosition = value;
  Changed();
}

void MaskOverlayCutout::SetViewportSize(Vec2 value) {
  viewportSize = value;
  Changed();
}

void MaskOverlayCutout::SetOval(bool value) {
  oval = value;
  Changed();
}

void MaskOverlayCutout::SetWorldPosition(Vec3 value) {
  // Kept so that Refresh can project it again.
  worldPosition = value;
  viewportPosition = Camera ? Vec2(Camera->WorldToViewportPoint(value)) : Vec2(value);
  Changed();
}

void MaskOverlayCutout::SetWorldSize(Vec2 value) {
  worldSize = value;
  if (Camera) {
    // As a direction through the camera, into its device units, in which the screen is 2 across.
    const Vec3 pixels = Camera->WorldToScreen() * Vec4(value, 0, 0);
    // A size that covers 300 pixels of an area 1200 wide becomes 0.5, a quarter of the screen's 2.
    // Signs are dropped because a size has no direction, and an empty area gives 0 instead of a
    // division by zero.
    const Rect area = Camera->PixelArea();
    viewportSize = {area.width > 0 ? std::abs(pixels.x) * 2 / area.width : 0,
                    area.height > 0 ? std::abs(pixels.y) * 2 / area.height : 0};
  } else {
    viewportSize = value;
  }
  Changed();
}

void MaskOverlayCutout::SetFromWorldSpace(Ref<engine::Camera> camera, Vec3 position, Vec2 size) {
  // The camera has to be in place first, since both setters project through it.
  Camera = std::move(camera);
  SetWorldPosition(position);
  SetWorldSize(size);
}

void MaskOverlayCutout::Refresh() {
  // Without a camera the viewport values may have been set directly, and the world values must not
  // overwrite them.
  if (!Camera) return;
  SetWorldPosition(worldPosition);
  SetWorldSize(worldSize);
}

// Once unhooked, a cutout that a caller still holds can be changed without touching the overlay.
void MaskOverlayCutout::Changed() const {
  if (changed) changed();
}

MaskOverlay& MaskOverlay::Instance() {
  auto& overlay = TheOverlay();
  // An overlay whose cameras went with the scene that held them (a test's) is no overlay any more: it is built anew.
  if (overlay && !(overlay->renderBufferCamera && overlay->overlayCamera)) overlay->Destroy();
  // Destroy above empties the same pointer, so this covers both first use and rebuilding. Plain
  // new is used because the constructor is private and out of reach for make_unique.
  if (!overlay) overlay.reset(new MaskOverlay());
  return *overlay;
}

MaskOverlay::MaskOverlay()
    : blobMaterial(std::make_shared<Material>(FindShader("MaskOverlay_OverlayBlob"), MakeBlobTexture())),
      renderBuffer(std::make_shared<engine::RenderTexture>(PixelSize{kBufferSide, kBufferSide})),
      blobMesh(MakeBlobMesh()),
      blobRectangleMesh(MakeRectangleMesh()) {
  renderBufferCamera = AddCamera("RenderBufferCamera", {0, 0, 0});
  renderBufferCamera->targetTexture = renderBuffer;
  renderBufferCamera->clearFlags = CameraClearFlags::SolidColor;
  renderBufferCamera->backgroundColor = {0.5f, 0.5f, 0.5f, 1};
  // Both handlers capture this overlay, so their subscriptions are members and Destroy drops them
  // before the overlay goes.
  blobsRenderer = renderBufferCamera->OnPostRender.Subscribe([this](CameraCanvas& canvas) { DrawBlobs(canvas); });

  overlayCamera = AddCamera("OverlayCamera", {0, 0, -0.05f});
  // Keeps the views already drawn, so that the overlay is laid on top of them.
  overlayCamera->clearFlags = CameraClearFlags::Nothing;
  overlayCamera->depth = 100;
  if (UIViewManager::HasInstance()) overlayCamera->rect = UIViewManager::Instance().GetMainViewZoneRenderRect();
  overlayMaterial = std::make_shared<Material>(FindShader("MaskOverlay"), renderBuffer);
  overlayRenderer = overlayCamera->OnPostRender.Subscribe([this](CameraCanvas& canvas) { DrawOverlay(canvas); });

  // Progress is still 0, so this gives a white background and disables both cameras: the overlay
  // starts off whatever its alpha.
  SetAlpha(0.5f);
  enabledProgress = 0;
  overlayCamera->Owner().SetActive(false);
}

std::shared_ptr<MaskOverlayCutout> MaskOverlay::AddCutout(std::string layer) {
  auto cutout = std::make_shared<MaskOverlayCutout>();
  cutout->Layer = std::move(layer);
  // Holds a bare pointer to the overlay while callers share the cutout, so each path that drops a
  // cutout must unhook it.
  cutout->changed = [this] { MarkDirty(); };
  cutouts.push_back(cutout);
  MarkDirty();
  return cutout;
}

void MaskOverlay::RemoveCutout(const std::shared_ptr<MaskOverlayCutout>& cutout) {
  // Null, or a cutout not held here, changes nothing and causes no redraw.
  if (!cutout || std::erase(cutouts, cutout) == 0) return;
  Unhook(*cutout);
  MarkDirty();
}

void MaskOverlay::RemoveAllCutoutsFromLayer(const std::string& layer) {
  std::erase_if(cutouts, [&](const std::shared_ptr<MaskOverlayCutout>& cutout) {
    if (cutout->Layer != layer) return false;
    Unhook(*cutout);
    return true;
  });
  MarkDirty();
}

void MaskOverlay::Clear() {
  for (const auto& cutout : cutouts) Unhook(*cutout);
  cutouts.clear();
  defaultIdEnabled = false;
  enabledIds.clear();
  MarkDirty();
  // The holes go at the next redraw, while the dimming itself fades out.
  FadeTo(0);
}

void MaskOverlay::Enable(std::optional<std::string> id) {
  if (id) {
    // A set, so enabling one id twice still takes only one Disable to release it.
    enabledIds.insert(std::move(*id));
  } else {
    defaultIdEnabled = true;
  }
  if (Enabled()) {
    // The end of a fade-out switches this object off, so it must be active again before the
    // fade-in can show.
    overlayCamera->Owner().SetActive(true);
    FadeTo(1);
  }
  MarkDirty();
}

void MaskOverlay::Disable(std::optional<std::string> id) {
  if (id) {
    enabledIds.erase(*id);
  } else {
    defaultIdEnabled = false;
  }
  // Fades only when the last holder has let go: after Enable("a") and Enable(), Disable("a")
  // leaves the screen dimmed.
  if (!Enabled()) FadeTo(0);
  MarkDirty();
}

void MaskOverlay::SetAlpha(float value) {
  alpha = value;
  ApplyAlpha();
}

float MaskOverlay::Depth() const { return overlayCamera->depth; }
void MaskOverlay::SetDepth(float depth) { overlayCamera->depth = depth; }

void MaskOverlay::Refresh() {
  // Counted down by DrawBlobs, one for each redraw.
  if (Enabled()) wantsRefresh = 2;
  MarkDirty();
}

void MaskOverlay::Destroy() {
  // Stopped first, because each step of the fade touches the cameras that are destroyed below.
  enabledFiber.Terminate();
  blobsRenderer = {};
  overlayRenderer = {};
  // Tested because Instance also calls this when a camera has already gone with its scene.
  if (renderBufferCamera) renderBufferCamera->Owner().Destroy();
  if (overlayCamera) overlayCamera->Owner().Destroy();
  for (const auto& cutout : cutouts) Unhook(*cutout);
  cutouts.clear();
  enabledIds.clear();
  defaultIdEnabled = false;
  alpha = enabledProgress = 0;
  // Deletes this very object, so it has to stay the last statement.
  TheOverlay().reset();
}

void MaskOverlay::ApplyAlpha() {
  // Alpha 0.5 at progress 0.4 gives a grey of 0.8; at progress 0 the background is as white as the
  // holes.
  const float grey = 1 - alpha * enabledProgress;
  renderBufferCamera->backgroundColor = {grey, grey, grey, 1};
  MarkDirty();
  const bool shows = alpha * enabledProgress > kOffBelow;
  // Enabling follows the strength of the dimming, whereas the activity of the buffer camera's
  // object marks a pending redraw. The two are kept apart, so a change made while faded out is
  // still drawn later.
  renderBufferCamera->SetEnabled(shows);
  overlayCamera->SetEnabled(shows);
}

// An active object is the dirty flag itself; DrawBlobs clears it after drawing.
void MaskOverlay::MarkDirty() { renderBufferCamera->Owner().SetActive(true); }

// A fade that is under way is replaced, and the new one starts from the progress reached.
void MaskOverlay::FadeTo(float progress) { enabledFiber.Start(AnimateProgress(enabledProgress, progress)); }

Routine MaskOverlay::AnimateProgress(float from, float to) {
  co_yield FiberAnimation::Animate(kFadeDuration, AnimationCurve::EaseInOut(0, 0, 1, 1), [this, from, to](float t) {
    enabledProgress = from + (to - from) * t;
    ApplyAlpha();
  });
  // Reached only when a fade runs to its end, so a fade-in that replaces a fade-out keeps the
  // overlay active.
  if (enabledProgress <= kOffBelow) overlayCamera->Owner().SetActive(false);
}

void MaskOverlay::DrawBlobs(CameraCanvas& canvas) {
  if (wantsRefresh > 0) {
    for (const auto& cutout : cutouts) cutout->Refresh();
  }
  for (const auto& cutout : cutouts) {
    const Vec2 at = cutout->ViewportPosition(), size = cutout->ViewportSize();
    // Positions go from the 0 to 1 range to -1 to 1, so 0.75 becomes 0.5. Sizes are already in
    // units of a screen 2 across and need no change.
    canvas.DrawMesh(cutout->Oval() ? blobMesh : blobRectangleMesh, *blobMaterial, {2 * at.x - 1, 2 * at.y - 1, 1},
                    {size.x, size.y, 1});
  }
  // A plain change is drawn once; a refresh twice more with the cutouts projected again, and once after that.
  renderBufferCamera->Owner().SetActive(wantsRefresh > 0);
  // Lowered only after the test above: starting from 2, the object stays active after two draws
  // and is switched off after the third.
  if (wantsRefresh > 0) --wantsRefresh;
}

void MaskOverlay::DrawOverlay(CameraCanvas& canvas) {
  // Fills the view exactly: with an aspect of 0.5 the quad is 1 wide and 2 high.
  canvas.DrawMesh(blobMesh, *overlayMaterial, {0, 0, 1}, {2 * overlayCamera->Aspect(), 2, 1});
}

namespace MaskOverlayExtensions {

Ref<Camera> FindCameraFromGO(const SceneObject& object) {
  const LayerMask own = LayerMask{1} << object.Layer();
  for (const Ref<Camera>& camera : Camera::All()) {
    // A camera that draws several layers but not all of them is passed over, even when the
    // object's layer is among them.
    if (camera && camera->cullingMask != 0 && (camera->cullingMask == own || camera->cullingMask == kAllLayers)) {
      return camera;
    }
  }
  return nullptr;
}

std::vector<Vec3> GetWorldSpaceVerticesFromMeshFilter(const MeshRenderer& meshFilter) {
  std::vector<Vec3> points;
  for (const Vertex& vertex : meshFilter.mesh.Vertices())
    points.push_back(meshFilter.Owner().TransformPoint(vertex.position));
  return points;
}

void GetCircumscripedCircleFromPoints(std::span<const Vec3> points, Vec3& centre, float& radius) {
  centre = Vec3(0);
  radius = 0;
  // Returns before the division by the number of points.
  if (points.empty()) return;
  for (const Vec3& point : points) centre += point;
  centre /= static_cast<float>(points.size());
  // For the corners of a square with side 2 this gives about 1.41, half its diagonal. Being a
  // mean, the centre leans towards where points are dense, so the circle need not be the smallest.
  for (const Vec3& point : points) radius = std::max(radius, distance(point, centre));
}

void AddUIElements(MaskOverlay& overlay, const std::string& layer, std::span<const Ref<UIElement>> elements) {
  for (const Ref<UIElement>& element : elements) {
    const auto cutout = overlay.AddCutout(layer);
    // The elements must exist, as they are used unchecked. A new cutout is not oval, which makes
    // these rectangles.
    cutout->SetFromWorldSpace(FindCameraFromGO(element->Owner()), element->Owner().Position(), element->Size());
  }
}

void AddCapsuleCutout(MaskOverlay& overlay, const std::string& layer, const UIWidget& widget, Vec3 endPosition,
                      int segments) {
  const std::vector<Vec3> points = GetWorldSpaceVerticesFromMeshFilter(widget.GetRenderer());
  if (points.empty() || segments < 1) return;
  Vec3 centre;
  float radius = 0;
  GetCircumscripedCircleFromPoints(points, centre, radius);
  const Ref<Camera> camera = FindCameraFromGO(widget.Owner());
  for (int i = 0; i < segments; ++i) {
    // A single segment sits on the widget itself.
    const float along =
        segments > 1 ? std::clamp(static_cast<float>(i) / static_cast<float>(segments - 1), 0.f, 1.f) : 0;
    // Three segments lie at 0, 0.5 and 1 of the way. They share one layer, so removing that layer
    // takes the whole capsule away.
    const auto cutout = overlay.AddCutout(layer);
    cutout->SetOval(true);
    cutout->SetFromWorldSpace(camera, LerpUnclamped(centre, endPosition, along), Vec2(2 * radius));
  }
}

void SetOvalFromMesh(MaskOverlayCutout& cutout, const MeshRenderer& meshFilter) {
  const std::vector<Vec3> points = GetWorldSpaceVerticesFromMeshFilter(meshFilter);
  // A mesh without vertices leaves the cutout as it was, instead of shrinking it to nothing at the
  // origin.
  if (points.empty()) return;
  Vec3 centre;
  float radius = 0;
  GetCircumscripedCircleFromPoints(points, centre, radius);
  cutout.SetFromWorldSpace(FindCameraFromGO(meshFilter.Owner()), centre, Vec2(2 * radius));
  cutout.SetOval(true);
}

void SetOvalShapeFromMesh(MaskOverlayCutout& cutout, const Component& component) {
  if (const Ref<MeshRenderer> meshFilter = component.Owner().GetComponent<MeshRenderer>()) {
    SetOvalFromMesh(cutout, *meshFilter);
  }
}

void SetOvalFromSceneObject(MaskOverlayCutout& cutout, const SceneObject& object, Vec2 worldSize) {
  cutout.SetFromWorldSpace(FindCameraFromGO(object), object.Position(), worldSize);
  cutout.SetOval(true);
}

void SetRectFromSceneObject(MaskOverlayCutout& cutout, const SceneObject& object, Vec2 worldSize) {
  cutout.SetFromWorldSpace(FindCameraFromGO(object), object.Position(), worldSize);
  // Set explicitly, because a cutout that is used again may have been oval.
  cutout.SetOval(false);
}

Routine AnimateAlpha(float source, float dest, float duration, AnimationCurve curve) {
  co_yield FiberAnimation::Animate(duration, std::move(curve), [source, dest](float t) {
    // Asks for the overlay at each step instead of keeping a reference, since it may be destroyed
    // and built anew between frames.
    MaskOverlay::Instance().SetAlpha(source + (dest - source) * t);
  });
}

Routine AnimateHighlightUIElement(std::shared_ptr<MaskOverlayCutout> cutout, Ref<UIElement> element, float duration,
                                  AnimationCurve curve) {
  cutout->Camera = FindCameraFromGO(element->Owner());
  cutout->SetOval(true);
  cutout->SetWorldSize(element->Size());
  cutout->SetWorldPosition(element->Owner().Position());
  // The target is taken once, before the first step, so an element that moves during the animation
  // is not followed.
  const Vec2 position = cutout->ViewportPosition(), size = cutout->ViewportSize();
  co_yield FiberAnimation::Animate(duration, std::move(curve), [cutout, position, size](float value) {
    // Keeps a curve that overshoots from shrinking the hole past the element's size.
    const float t = std::clamp(value, 0.f, 1.f);
    cutout->SetViewportPosition(LerpUnclamped(Vec2(0.5f), position, t));
    // Starts at 4, twice the screen's 2; for an element of size 1 the hole is 2.5 wide halfway.
    cutout->SetViewportSize(LerpUnclamped(Vec2(4), size, t));
  });
}

void SetDepthAboveView(MaskOverlay& overlay, const Ref<UIView>& view) {
  if (!UIViewManager::HasInstance()) return;
  if (const Ref<UIViewLayer> layer = UIViewManager::Instance().GetViewLayerWithView(view);
      layer && layer->ViewCamera()) {
    // A layer camera at depth 10 puts the overlay at 10.05, above that layer but still below one
    // at 11. Without such a camera the depth stays as it is.
    overlay.SetDepth(layer->ViewCamera()->depth + 0.05f);
  }
}

}  // namespace MaskOverlayExtensions

}  // namespace tobrin::views
