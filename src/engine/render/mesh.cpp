/*
 * Builds triangle geometry and works out its bounding box when asked. All submeshes index into one
 * list of vertices, and each has its own list of indices. Indices are checked against the vertices
 * present at that moment, so positions must be set before triangles, and shrinking the vertices
 * clears the index lists so that none points past the end. Changes to positions drop the stored
 * box, which the next request computes again.
 */
#include "engine/render/mesh.h"

#include <fmt/format.h>

#include "base/error.h"

namespace tobrin::engine {

Bounds Bounds::Transformed(const Mat4& matrix) const {
  // Absolute values keep a turned axis from cancelling another: a size of (4, 2, 0) turned by 90
  // degrees about z becomes (2, 4, 0). The centre's w is dropped without a division, so the matrix
  // must be affine.
  const Vec4 extent = abs(matrix[0] * size.x) + abs(matrix[1] * size.y) + abs(matrix[2] * size.z);
  return {.center = Vec3(matrix * Vec4(center, 1)), .size = Vec3(extent)};
}

void Mesh::Clear() {
  vertices.clear();
  for (auto& indices : subMeshes) indices.clear();
  subMeshCount = 1;
  bounds.reset();
}

void Mesh::SetVertices(std::span<const Vec3> positions) {
  if (positions.size() < vertices.size()) {
    for (auto& indices : subMeshes) indices.clear();
  }
  vertices.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) vertices[i].position = positions[i];
  bounds.reset();
}

void Mesh::SetColors(std::span<const Color> colors) {
  const size_t count = std::min(colors.size(), vertices.size());
  for (size_t i = 0; i < count; ++i) vertices[i].color = ToColor32(colors[i]);
}

void Mesh::SetUvs(std::span<const Vec2> uvs) {
  const size_t count = std::min(uvs.size(), vertices.size());
  for (size_t i = 0; i < count; ++i) vertices[i].uv = uvs[i];
}

void Mesh::SetSubMeshCount(int count) {
  if (count < 0) throw ArgumentError("A mesh cannot have a negative number of submeshes.");
  if (count > std::ssize(subMeshes)) subMeshes.resize(count);
  // Dropped lists are emptied but kept, so going from 3 submeshes to 1 and back to 3 brings back
  // two empty ones.
  for (int dropped = count; dropped < subMeshCount; ++dropped) subMeshes[dropped].clear();
  subMeshCount = count;
}

void Mesh::SetTriangles(std::span<const int> indices, int subMesh) {
  CheckSubMesh(subMesh);
  if (indices.size() % 3 != 0) throw ArgumentError("Triangles take three indices each.");
  const int count = VertexCount();
  // Every index is checked before the list is replaced, so a throw leaves the old triangles in
  // place.
  for (const int index : indices) {
    if (index < 0 || index >= count) throw IndexError(fmt::format("A triangle uses vertex {} of {}.", index, count));
  }
  subMeshes[subMesh].assign(indices.begin(), indices.end());
}

void Mesh::AddQuad(const std::array<Vertex, 4>& corners, int subMesh) {
  if (subMesh >= subMeshCount) SetSubMeshCount(subMesh + 1);
  // A negative submesh passes the growth step above and throws here, before any vertex is added.
  CheckSubMesh(subMesh);
  const int first = VertexCount();
  vertices.insert(vertices.end(), corners.begin(), corners.end());
  auto& indices = subMeshes[subMesh];
  // With 4 vertices already there, this adds 4, 5, 6 and 6, 7, 4. SceneRenderer::ShowPicture
  // relies on four vertices and six indices for each quad.
  indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
  bounds.reset();
}

void Mesh::AddQuad(Rect area, Rect uv, Color color) {
  const Color32 tint = ToColor32(color);
  AddQuad({{{{area.x, area.y, 0}, {uv.x, uv.y}, tint},
            {{area.XMax(), area.y, 0}, {uv.XMax(), uv.y}, tint},
            {{area.XMax(), area.YMax(), 0}, {uv.XMax(), uv.YMax()}, tint},
            {{area.x, area.YMax(), 0}, {uv.x, uv.YMax()}, tint}}});
}

std::span<const int> Mesh::Triangles(int subMesh) const {
  CheckSubMesh(subMesh);
  return subMeshes[subMesh];
}

const Bounds& Mesh::LocalBounds() const {
  if (bounds) return *bounds;
  if (vertices.empty()) return bounds.emplace();

  Vec3 min = vertices.front().position, max = min;
  for (const Vertex& vertex : vertices) {
    const Vec3& p = vertex.position;
    min.x = std::min(min.x, p.x), min.y = std::min(min.y, p.y), min.z = std::min(min.z, p.z);
    max.x = std::max(max.x, p.x), max.y = std::max(max.y, p.y), max.z = std::max(max.z, p.z);
  }
  // The reference points into the mesh and holds only until the box is next dropped.
  return *(bounds = Bounds{.center = (min + max) / 2.f, .size = max - min});
}

void Mesh::CheckSubMesh(int subMesh) const {
  if (subMesh < 0 || subMesh >= subMeshCount) {
    throw IndexError(fmt::format("There is no submesh {} in a mesh of {}.", subMesh, subMeshCount));
  }
}

}  // namespace tobrin::engine
