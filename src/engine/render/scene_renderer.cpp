#include "engine/render/scene_renderer.h"

#include <bit>
#include <cstring>

#include "engine/render/cached_drawing.h"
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

// Whether a picture of it over a clear background, drawn over the scene, looks as it does itself: its results have
// their alpha multiplied in, and cover what is behind them by their alpha.
bool KeepsInAPicture(Shader shader) {
  switch (shader) {
    case Shader::TransparentColored:
    case Shader::Font:
    case Shader::Overbright:
    case Shader::Opaque:
    case Shader::Water: return true;
    default: return false;
  }
}

// A quick hash of memory, a word at a time.
class Fingerprint {
 public:
  void Add(const void* data, size_t bytes) {
    const auto* at = static_cast<const unsigned char*>(data);
    for (; bytes >= sizeof(uint64_t); bytes -= sizeof(uint64_t), at += sizeof(uint64_t)) {
      uint64_t word = 0;
      std::memcpy(&word, at, sizeof word);
      Mix(word);
    }
    uint64_t rest = 0;
    if (bytes > 0) std::memcpy(&rest, at, bytes);
    Mix(rest ^ bytes << 56);
  }
  template <class T>
  void Add(const T& value) {
    Add(&value, sizeof value);
  }
  uint64_t Value() const { return state; }

 private:
  void Mix(uint64_t word) {
    state = (state ^ word) * 0x9E3779B97F4A7C15ull;
    state ^= state >> 29;
  }

  uint64_t state = 0x6A09E667F3BCC908ull;
};

}  // namespace

void SceneRenderer::Draw(DrawList& screen) {
  visibleRoom.Fit(visible);
  pieceRoom.Fit(pieces);
  turnRoom.Fit(turns);
  spareTurnRoom.Fit(spareTurns);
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
    screen.CountShadedElsewhere(drawing.ShadedPixels());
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
    Cull(camera, worldToPixels, area, list);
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
  caches.clear();
  for (const auto& root : scene.Roots()) Collect(*root, kUnclipped, kUncached);
}

void SceneRenderer::Collect(const SceneObject& object, int clip, int cache) {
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
    // A group within a group is part of the outer one.
    if (role == Role::Cache && cache == kUncached) {
      cache = static_cast<int>(caches.size());
      caches.push_back({static_cast<CachedDrawing*>(component.get()), firstOwn, firstOwn});
    }
  }
  for (Drawable& own : std::span(drawables).subspan(firstOwn)) {
    own.clip = clip;
    own.cache = cache;
  }
  for (const auto& child : object.Children()) Collect(*child, clip, cache);
  if (cache != kUncached && caches[cache].first == firstOwn) caches[cache].end = drawables.size();
}

// Remembered by class, because a cast that fails is slow and nearly all do.
SceneRenderer::Role SceneRenderer::RoleOf(const Component& component) {
  const auto [known, isNew] = roles.try_emplace(&component.GetType(), Role::None);
  if (isNew && dynamic_cast<const MeshRenderer*>(&component)) known->second = Role::Renderer;
  if (isNew && dynamic_cast<const ClipRect*>(&component)) known->second = Role::Clip;
  if (isNew && dynamic_cast<const CachedDrawing*>(&component)) known->second = Role::Cache;
  return known->second;
}

void SceneRenderer::Cull(const Camera& camera, const Mat4& worldToPixels, PixelRect area, DrawList& list) {
  visibleRoom.Note(visible.size());
  pieceRoom.Note(pieces.size());
  turnRoom.Note(turns.size());
  spareTurnRoom.Note(turns.size());
  visible.clear();
  pieces.clear();
  turns.clear();
  const auto scissorOf = [&](int clip) { return clip == kUnclipped ? area : clips[clip].pixels; };
  for (Clip& clip : clips) {
    const Mat4 toPixels = worldToPixels * clip.component->Owner().LocalToWorld();
    const Rect own = clip.component->LocalBounds().Transformed(toPixels).Face();
    clip.pixels = PixelRect::Rounded(own).Intersection(scissorOf(clip.outer));
  }

  // A plain list draws every part itself, and so does a lean one where a group cannot be shown by its picture.
  bool anyCached = false;
  for (Cache& cache : caches) {
    cache.shown = !list.IsPlain() && cache.component->IsActiveAndEnabled() &&
                  ShowCached(cache, camera, worldToPixels, area, list);
    anyCached |= cache.shown;
  }
  Gather(drawables, camera, worldToPixels, area, anyCached);
}

void SceneRenderer::Gather(std::span<const Drawable> group, const Camera& camera, const Mat4& worldToPixels,
                           PixelRect area, bool leaveOutCached) {
  const auto scissorOf = [&](int clip) { return clip == kUnclipped ? area : clips[clip].pixels; };
  for (const Drawable& drawable : group) {
    const auto& [renderer, object, clip, cache] = drawable;
    if (leaveOutCached && cache != kUncached && caches[cache].shown) {
      // The group's picture takes the place of its first part in the hierarchy.
      if (&drawable == &drawables[caches[cache].first]) ShowPicture(*caches[cache].component, area);
      continue;
    }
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
    visible.push_back({toPixels, covered, scissor, bounds.center.z});
  }
}

void SceneRenderer::ShowPicture(const CachedDrawing& group, PixelRect area) {
  const std::span<const Vertex> corners = group.quad.Vertices();
  const std::span<const int> triangles = group.quad.Triangles();
  for (int quad = 0; quad < group.quad.VertexCount() / 4; ++quad) {
    const Material& material = quad < group.opaqueQuads ? *group.opaqueMaterial : *group.material;
    const std::span<const Vertex> own = corners.subspan(4 * quad, 4);
    turns.push_back({RankOf(material.Queue(), group.depth), static_cast<int>(pieces.size())});
    pieces.push_back({static_cast<int>(visible.size()),
                      &material,
                      {.vertices = own, .firstVertex = 4 * quad, .triangles = triangles.subspan(6 * quad, 6)}});
    const auto [left, right] = std::ranges::minmax(own | std::views::transform([](auto& v) { return v.position.x; }));
    const auto [bottom, top] = std::ranges::minmax(own | std::views::transform([](auto& v) { return v.position.y; }));
    visible.push_back({Mat4(1), PixelRect::Rounded(Rect::FromMinMax({left, bottom}, {right, top})), area, group.depth});
  }
}

bool SceneRenderer::ShowCached(const Cache& cache, const Camera& camera, const Mat4& worldToPixels, PixelRect area,
                               DrawList& list) {
  const PixelSize size = list.Size();
  // The group's pieces are gathered and sorted on their own, in the memory kept for that.
  visible.swap(groupVisible);
  pieces.swap(groupPieces);
  turns.swap(groupTurns);
  visible.clear();
  pieces.clear();
  turns.clear();
  Gather(std::span(drawables).subspan(cache.first, cache.end - cache.first), camera, worldToPixels, area, false);
  SortTurns();
  visible.swap(groupVisible);
  pieces.swap(groupPieces);
  turns.swap(groupTurns);
  if (groupPieces.empty()) return false;

  const int queue = groupPieces.front().material->Queue();
  PixelRect seen{INT_MAX, INT_MAX, INT_MIN, INT_MIN};
  float nearest = INFINITY, farthest = -INFINITY;
  Fingerprint fingerprint;
  for (const Turn& turn : groupTurns) {
    const Piece& piece = groupPieces[turn.piece];
    const Material& material = *piece.material;
    if (material.Queue() != queue || !KeepsInAPicture(material.shader)) return false;
    const Visible& item = groupVisible[piece.visible];
    const PixelRect shown = item.covered.Intersection(item.scissor);
    seen = {std::min(seen.left, shown.left), std::min(seen.bottom, shown.bottom), std::max(seen.right, shown.right),
            std::max(seen.top, shown.top)};
    nearest = std::min(nearest, item.depth);
    farthest = std::max(farthest, item.depth);
    fingerprint.Add(item.toPixels);
    fingerprint.Add(item.scissor);
    fingerprint.Add(&material);
    fingerprint.Add(material.mainTexture.get());
    // A smaller copy that stands in on the card for a resting picture must not stay in the group's picture.
    if (material.mainTexture) fingerprint.Add(material.mainTexture->CardChanges());
    fingerprint.Add(material.shader);
    fingerprint.Add(material.mainTextureOffset);
    fingerprint.Add(material.mainTextureScale);
    fingerprint.Add(material.timer);
    fingerprint.Add(piece.part.vertices.data(), piece.part.vertices.size_bytes());
    fingerprint.Add(piece.part.triangles.data(), piece.part.triangles.size_bytes());
    fingerprint.Add(piece.part.firstVertex);
  }
  seen = seen.Intersection(area);
  if (seen.IsEmpty()) return false;
  CachedDrawing& group = *cache.component;
  // Where the group says that it is opaque, in whole pixels of the screen.
  opaqueParts.clear();
  const Mat4 ownToPixels = worldToPixels * group.Owner().LocalToWorld();
  for (const Rect& local : group.opaqueAreas) {
    const Rect face = Bounds{.center = {local.Center(), 0}, .size = {local.Size(), 0}}.Transformed(ownToPixels).Face();
    const PixelRect inner =
        PixelRect{CeilToInt(face.x), CeilToInt(face.y), FloorToInt(face.XMax()), FloorToInt(face.YMax())};
    if (!inner.Intersection(seen).IsEmpty()) opaqueParts.push_back(inner.Intersection(seen));
  }
  fingerprint.Add(opaqueParts.data(), opaqueParts.size() * sizeof(PixelRect));

  if (!group.texture || group.fingerprint != fingerprint.Value() || group.area != seen) {
    // The texture is as large as the picture that the camera draws into, so that every part lands on the very
    // pixels, by the very same arithmetic, as it would there; only the group's own rectangle of it is drawn and shown.
    if (!group.texture || group.texture->Size() != size) {
      group.texture = std::make_shared<RenderTexture>(size);
      group.texture->filterMode = FilterMode::Point;
    }
    DrawList& drawing = group.texture->Redraw();
    drawing.Clear(seen, Color::Clear());
    // Only parts in opaque colours can make the opaque areas so: one that fades in does not.
    bool opaqueColours = true;
    for (const Turn& turn : groupTurns) {
      const Piece& piece = groupPieces[turn.piece];
      const Visible& item = groupVisible[piece.visible];
      drawing.Add(piece.part, item.toPixels, *piece.material, drawing.CheapestScissor(item.covered, item.scissor));
      opaqueColours &=
          std::ranges::all_of(piece.part.vertices, [](const Vertex& vertex) { return vertex.color.a == 255; });
    }
    drawing.Finish();
    list.CountShadedElsewhere(drawing.ShadedPixels());
    if (!opaqueColours) opaqueParts.clear();
    // A group that names no opaque areas has those that its opaque parts make, apart from one another.
    if (group.opaqueAreas.empty()) {
      drawing.OpaqueRectangles(madeOpaque);
      for (const PixelRect& made : madeOpaque) {
        translucentParts.assign(1, made.Intersection(seen));
        for (const PixelRect& part : opaqueParts) TakeOut(part, translucentParts, spareParts);
        for (const PixelRect& part : translucentParts) {
          if (!part.IsEmpty()) opaqueParts.push_back(part);
        }
      }
    }

    // The opaque areas are drawn without blending, and hide what is behind them; the rest of the rectangle blends.
    const Vec2 whole(size.width, size.height);
    group.quad.Clear();
    group.opaqueQuads = static_cast<int>(opaqueParts.size());
    translucentParts.assign(1, seen);
    for (const PixelRect& part : opaqueParts) TakeOut(part, translucentParts, spareParts);
    for (const auto* parts : {&opaqueParts, &translucentParts}) {
      for (const PixelRect& part : *parts) {
        const Rect shown(part.left, part.bottom, part.right - part.left, part.top - part.bottom);
        group.quad.AddQuad(shown, Rect::FromMinMax(shown.Min() / whole, shown.Max() / whole));
      }
    }
    group.material->mainTexture = group.opaqueMaterial->mainTexture = group.texture;
    group.fingerprint = fingerprint.Value();
    group.area = seen;
    ++group.redraws;
  }

  group.depth = (nearest + farthest) / 2;
  group.material->renderQueue = group.opaqueMaterial->renderQueue = queue;
  return true;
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
