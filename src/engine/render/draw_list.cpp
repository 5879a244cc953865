#include "engine/render/draw_list.h"

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace tobrin::engine {
namespace {

template <class T>
T* Extend(std::vector<T>& buffer, size_t& used, size_t count) {
  if (used + count > buffer.size()) buffer.resize(2 * (used + count));
  return buffer.data() + std::exchange(used, used + count);
}

// The hottest loop of a frame, spelled out in scalars so that it is bearable in unoptimised builds too.
void Project(std::span<const Vertex> source, const Mat4& toPixels, const Material& material,
             DrawList::Vertex::Style style, DrawList::Vertex* out) {
  const Vec4 x = toPixels[0], y = toPixels[1], z = toPixels[2], origin = toPixels[3];
  const Vec2 scale = material.mainTextureScale, offset = material.mainTextureOffset;
  for (const Vertex* in = source.data(), *end = in + source.size(); in != end; ++in, ++out) {
    const Vec3& p = in->position;
    *out = {.x = x.x * p.x + y.x * p.y + z.x * p.z + origin.x,
            .y = x.y * p.x + y.y * p.y + z.y * p.z + origin.y,
            .u = in->uv.x * scale.x + offset.x,
            .v = in->uv.y * scale.y + offset.y,
            .color = in->color,
            .style = style};
  }
}

}  // namespace

PixelRect PixelRect::Rounded(Rect rect) {
  return {RoundToInt(rect.x), RoundToInt(rect.y), RoundToInt(rect.XMax()), RoundToInt(rect.YMax())};
}

PixelRect PixelRect::Around(Rect rect) {
  return {FloorToInt(rect.x), FloorToInt(rect.y), CeilToInt(rect.XMax()), CeilToInt(rect.YMax())};
}

PixelRect PixelRect::Intersection(PixelRect other) const {
  return {std::max(left, other.left), std::max(bottom, other.bottom), std::min(right, other.right),
          std::min(top, other.top)};
}

DrawList::MeshPart DrawList::MeshPart::Of(const Mesh& mesh, int subMesh) {
  const std::span<const int> triangles = mesh.Triangles(subMesh);
  if (mesh.SubMeshCount() == 1 || triangles.empty()) return {mesh.Vertices(), 0, triangles};
  const auto [first, last] = std::ranges::minmax(triangles);
  return {mesh.Vertices().subspan(first, last + 1 - first), first, triangles};
}

void DrawList::Reset(PixelSize newSize) {
  size = newSize;
  vertexCount = indexCount = 0;
  batches.clear();
}

void DrawList::Clear(PixelRect area, Color color) {
  if (!area.IsEmpty()) StartBatch(area).clearFirst = color;
}

void DrawList::Add(const Mesh& mesh, int subMesh, const Mat4& toPixels, const Material& material, PixelRect scissor) {
  Add(MeshPart::Of(mesh, subMesh), toPixels, material, scissor);
}

void DrawList::Add(const MeshPart& part, const Mat4& toPixels, const Material& material, PixelRect scissor) {
  if (part.triangles.empty() || scissor.IsEmpty()) return;

  const std::shared_ptr<Texture>& texture = material.mainTexture ? material.mainTexture : Texture::White();
  const Vertex::Style style{.textureSlot = static_cast<uint8_t>(BatchFor(material, texture, scissor)),
                            .shader = static_cast<uint8_t>(material.shader),
                            .mirrorsOnce = texture->wrapMode == TextureWrapMode::MirrorOnce};
  const uint32_t shift = static_cast<uint32_t>(vertexCount) - part.firstVertex;
  Project(part.vertices, toPixels, material, style, Extend(vertices, vertexCount, part.vertices.size()));

  uint32_t* out = Extend(indices, indexCount, part.triangles.size());
  for (const int* in = part.triangles.data(), *last = in + part.triangles.size(); in != last; ++in)
    *out++ = *in + shift;
  batches.back().indexCount += part.triangles.size();
}

PixelRect DrawList::CheapestScissor(PixelRect covered, PixelRect wanted) const {
  if (batches.empty()) return wanted;
  const PixelRect present = batches.back().scissor;
  return covered.Intersection(present) == covered.Intersection(wanted) ? present : wanted;
}

int DrawList::DrawCalls() const {
  return static_cast<int>(std::ranges::count_if(batches, [](const Batch& batch) { return batch.indexCount > 0; }));
}

int DrawList::BatchFor(const Material& material, const std::shared_ptr<Texture>& texture, PixelRect scissor) {
  const bool timed = material.shader == Shader::Water;
  Batch* batch = batches.empty() ? nullptr : &batches.back();
  if (!batch || batch->scissor != scissor || (timed && batch->timer.value_or(material.timer) != material.timer)) {
    batch = &StartBatch(scissor);
  }

  int slot = 0;
  while (slot < batch->textureCount && batch->textures[slot] != texture) ++slot;
  if (slot == kTexturesPerBatch) {
    batch = &StartBatch(scissor);
    slot = 0;
  }
  if (slot == batch->textureCount) batch->textures[batch->textureCount++] = texture;
  if (timed) batch->timer = material.timer;
  return slot;
}

DrawList::Batch& DrawList::StartBatch(PixelRect scissor) {
  return batches.emplace_back(Batch{.scissor = scissor, .firstIndex = indexCount});
}

}  // namespace tobrin::engine
