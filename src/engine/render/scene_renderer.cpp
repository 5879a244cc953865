#include "engine/render/scene_renderer.h"

#include <bit>

#include "engine/render/clip_rect.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/scene.h"

namespace tobrin::engine {
namespace {

bool FillsTheScreen(const Ref<Camera>& camera, const DrawList& screen) {
  return !camera->targetTexture && camera->clearFlags == CameraClearFlags::SolidColor &&
         PixelRect::Rounded(camera->PixelArea()) == screen.Area();
}

// A number that orders by queue, and then from far to near.
uint64_t RankOf(int queue, float distance) {
  constexpr uint32_t kSign = 1u << 31;
  const uint32_t bits = std::bit_cast<uint32_t>(distance + 0.f);  // the sum turns -0 into 0
  return uint64_t{static_cast<uint32_t>(queue) ^ kSign} << 32 | (bits & kSign ? bits : ~bits ^ kSign);
}

}  // namespace

void SceneRenderer::Draw(DrawList& screen) {
  SortCameras();
  size_t firstSeen = 0;
  for (size_t i = 0; i < cameras.size(); ++i) {
    if (FillsTheScreen(cameras[i], screen)) firstSeen = i;
  }

  for (size_t i = 0; i < cameras.size(); ++i) {
    // The hook of an earlier camera may have done anything to this one.
    if (!cameras[i] || !cameras[i]->IsActiveAndEnabled()) continue;
    const std::shared_ptr<Camera> camera = SharedFrom(*cameras[i]);
    const std::shared_ptr<RenderTexture> target = camera->targetTexture;
    if (!target) {
      DrawCamera(*camera, screen, i < firstSeen);
      continue;
    }
    DrawList& drawing = target->Redraw();
    DrawCamera(*camera, drawing, false);
    drawing.Finish();
  }
}

// By insertion, which keeps equal depths in their order and needs no buffer.
void SceneRenderer::SortCameras() {
  cameras.clear();
  for (const Ref<Camera>& camera : Camera::All()) {
    if (!camera) continue;
    const auto place = std::ranges::upper_bound(cameras, camera->depth, {}, [](auto& other) { return other->depth; });
    cameras.insert(place, camera);
  }
}

void SceneRenderer::DrawCamera(Camera& camera, DrawList& list, bool covered) {
  const Mat4 worldToPixels = camera.WorldToScreen();
  const PixelRect area = PixelRect::Rounded(camera.PixelArea());
  if (!covered) {
    if (camera.clearFlags == CameraClearFlags::SolidColor) list.Clear(area, camera.backgroundColor);
    FollowHierarchy();
    Cull(camera, worldToPixels, area);
    SortTurns();
    DrawVisible(list);
  }
  CameraCanvas canvas(list, worldToPixels, camera.PixelArea());
  camera.OnPostRender.RaiseGuarded(canvas);
}

void SceneRenderer::FollowHierarchy() {
  const Scene& scene = Scene::Current();
  if (std::exchange(hierarchyVersion, scene.HierarchyVersion()) == scene.HierarchyVersion()) return;
  drawables.clear();
  clips.clear();
  for (const auto& root : scene.Roots()) Collect(*root, kUnclipped);
}

void SceneRenderer::Collect(const SceneObject& object, int clip) {
  if (!object.IsActiveSelf()) return;
  const size_t firstOwn = drawables.size();
  for (const auto& component : object.Components()) {
    if (!component->IsActiveAndEnabled()) continue;
    const Role role = RoleOf(*component);
    if (role == Role::Renderer) drawables.push_back({static_cast<const MeshRenderer*>(component.get()), &object});
    if (role == Role::Clip) {
      clips.push_back({static_cast<const ClipRect*>(component.get()), clip});
      clip = static_cast<int>(clips.size()) - 1;
    }
  }
  for (Drawable& own : std::span(drawables).subspan(firstOwn)) own.clip = clip;
  for (const auto& child : object.Children()) Collect(*child, clip);
}

// Remembered by class, because a cast that fails is slow and nearly all do.
SceneRenderer::Role SceneRenderer::RoleOf(const Component& component) {
  const auto [known, isNew] = roles.try_emplace(&component.GetType(), Role::None);
  if (isNew && dynamic_cast<const MeshRenderer*>(&component)) known->second = Role::Renderer;
  if (isNew && dynamic_cast<const ClipRect*>(&component)) known->second = Role::Clip;
  return known->second;
}

void SceneRenderer::Cull(const Camera& camera, const Mat4& worldToPixels, PixelRect area) {
  visible.clear();
  pieces.clear();
  turns.clear();
  const auto scissorOf = [&](int clip) { return clip == kUnclipped ? area : clips[clip].pixels; };
  for (Clip& clip : clips) {
    const Mat4 toPixels = worldToPixels * clip.component->Owner().LocalToWorld();
    const Rect own = clip.component->LocalBounds().Transformed(toPixels).Face();
    clip.pixels = PixelRect::Rounded(own).Intersection(scissorOf(clip.outer));
  }

  for (const auto& [renderer, object, clip] : drawables) {
    if (!HasLayer(camera.cullingMask, object->Layer()) || renderer->mesh.IsEmpty()) continue;
    const Mat4 toPixels = worldToPixels * object->LocalToWorld();
    const Bounds bounds = renderer->mesh.LocalBounds().Transformed(toPixels);
    // Written so that a position which is not a number fails too.
    if (!(bounds.Max().z >= camera.nearClipPlane && bounds.Min().z <= camera.farClipPlane)) continue;
    const PixelRect covered = PixelRect::Around(bounds.Face()), scissor = scissorOf(clip);
    if (covered.Intersection(scissor).IsEmpty()) continue;

    const int subMeshes = std::min<int>(renderer->mesh.SubMeshCount(), renderer->materials.size());
    for (int subMesh = 0; subMesh < subMeshes; ++subMesh) {
      const Material* material = renderer->materials[subMesh].get();
      if (!material) continue;
      turns.push_back({RankOf(material->Queue(), bounds.center.z), static_cast<int>(pieces.size())});
      pieces.push_back({static_cast<int>(visible.size()), material, DrawList::MeshPart::Of(renderer->mesh, subMesh)});
    }
    visible.push_back({toPixels, covered, scissor});
  }
}

// A radix sort: it takes linear time, and keeps equal ranks in the order of the hierarchy.
void SceneRenderer::SortTurns() {
  uint64_t differing = 0;
  for (const Turn& turn : turns) differing |= turn.rank ^ turns.front().rank;
  spareTurns.resize(turns.size());
  for (int shift = 0; shift < 64; shift += 8) {
    if ((differing >> shift & 255) == 0) continue;
    std::array<int, 256> places{};
    for (const Turn& turn : turns) ++places[turn.rank >> shift & 255];
    for (int sum = 0; int& place : places) sum += std::exchange(place, sum);
    for (const Turn& turn : turns) spareTurns[places[turn.rank >> shift & 255]++] = turn;
    turns.swap(spareTurns);
  }
}

// Far to near is a random walk through the meshes' memory. Asking for a piece's memory a few turns before it is
// drawn keeps a large scene from waiting on each one in turn, so the time grows with the number of pieces alone.
void SceneRenderer::DrawVisible(DrawList& list) {
  constexpr size_t kTurnsAhead = 8;
  for (size_t index = 0; index < turns.size(); ++index) {
    if (index + 2 * kTurnsAhead < turns.size()) __builtin_prefetch(&pieces[turns[index + 2 * kTurnsAhead].piece]);
    if (index + kTurnsAhead < turns.size()) {
      const Piece& coming = pieces[turns[index + kTurnsAhead].piece];
      __builtin_prefetch(&visible[coming.visible]);
      __builtin_prefetch(coming.part.vertices.data());
      __builtin_prefetch(coming.part.triangles.data());
    }
    const Piece& piece = pieces[turns[index].piece];
    const Visible& item = visible[piece.visible];
    list.Add(piece.part, item.toPixels, *piece.material, list.CheapestScissor(item.covered, item.scissor));
  }
}

}  // namespace tobrin::engine
