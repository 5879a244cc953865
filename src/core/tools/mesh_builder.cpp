/*
 * Builds mesh data in parallel lists: a vertex, its texture coordinate and its color share an
 * index, and the triangles refer to those indices. A quad is added as triangles first and corners
 * second, because the indices are offset by the number of vertices present beforehand. Builders
 * can be combined under the same rule, and the finished lists are then copied to a mesh.
 */
#include "core/tools/mesh_builder.h"

namespace tobrin::core {
namespace {

// Indices into the corner order of AddCorners. With x to the right and y up, these triangles run
// clockwise until flipped.
constexpr int kQuadTriangles[] = {0, 2, 1, 0, 3, 2};
// The border between the outer corners (0 to 3) and the inner ones, then the inner quad.
constexpr int kInsetTriangles[] = {0, 4, 5, 0, 5, 1, 1, 5, 6, 1, 6, 2, 2, 6, 7,
                                   2, 7, 3, 3, 7, 4, 3, 4, 0, 4, 7, 6, 4, 6, 5};

// The 1 makes the matrix's translation apply to the point.
Vec3 TransformPoint(const Mat4& world, Vec3 point) { return world * Vec4(point, 1); }

template <class T>
void Append(std::vector<T>& list, const std::vector<T>& more) {
  list.insert(list.end(), more.begin(), more.end());
}

}  // namespace

void MeshBuilder::Clear() {
  vertices.clear();
  uvs.clear();
  colors.clear();
  triangles.clear();
}

void MeshBuilder::AddQuad(const Mat4& world, Vec2 size, Rect textureCoords, Color color, bool flip) {
  AddTriangles(kQuadTriangles, flip);
  AddCorners(world, size, textureCoords, color);
}

void MeshBuilder::AddInsetQuad(const Mat4& world, Vec2 size, Rect textureCoords, Color color, Color edgeColor,
                               float edgeWidth, bool flip) {
  AddTriangles(kInsetTriangles, flip);
  // The border shares these two rings of corners, so its color blends from one to the other. The
  // outer ring must come first, as corners 0 to 3.
  AddCorners(world, size, textureCoords, edgeColor);
  AddCorners(world, size * edgeWidth, textureCoords, color);
}

void MeshBuilder::TransformVertices(const Mat4& world) {
  for (Vec3& vertex : vertices) vertex = TransformPoint(world, vertex);
}

void MeshBuilder::Combine(const MeshBuilder& other) {
  // Appending a list to itself would read from storage that the insertion may move, so a copy is
  // combined instead.
  if (&other == this) return Combine(MeshBuilder(other));
  // Must precede the vertices: with 4 present, the other's index 2 becomes 6.
  AddTriangles(other.triangles, false);
  Append(vertices, other.vertices);
  Append(uvs, other.uvs);
  Append(colors, other.colors);
}

void MeshBuilder::Combine(std::span<const MeshBuilder> others) {
  for (const MeshBuilder& other : others) Combine(other);
}

void MeshBuilder::ApplyToMesh(Mesh& mesh) const {
  mesh.SetVertices(vertices);
  mesh.SetUvs(uvs);
  mesh.SetColors(colors);
  mesh.SetTriangles(triangles);
}

void MeshBuilder::AddTriangles(std::span<const int> indices, bool flip) {
  const int base = static_cast<int>(vertices.size());
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    // `flip` counts as 0 or 1 and swaps the last two indices: 0, 2, 1 becomes 0, 1, 2.
    triangles.insert(triangles.end(), {base + indices[i], base + indices[i + 1 + flip], base + indices[i + 2 - flip]});
  }
}

void MeshBuilder::AddCorners(const Mat4& world, Vec2 size, Rect textureCoords, Color color) {
  for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    // Maps 0 and 1 to -1 and 1, so a size of (2, 1) gives a quad 4 wide and 2 high.
    vertices.push_back(TransformPoint(world, Vec3((corner * 2.f - 1.f) * size, 0)));
    uvs.push_back(textureCoords.Min() + corner * textureCoords.Size());
    colors.push_back(color);
  }
}

}  // namespace tobrin::core
