#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/math.h"

namespace tobrin::engine {

// An axis-aligned box.
struct Bounds {
  Vec3 center;
  Vec3 size;

  Vec3 Min() const { return center - size / 2.f; }
  Vec3 Max() const { return center + size / 2.f; }
  // As seen along z.
  Rect Face() const { return Rect::FromCenter(center, size); }
  // The smallest axis-aligned box around this one after it went through `matrix`.
  Bounds Transformed(const Mat4& matrix) const;
};

struct Vertex {
  Vec3 position;
  Vec2 uv;  // (0, 0) is the bottom-left corner of the texture
  Color32 color{255, 255, 255, 255};
};

// Triangles in one or more submeshes, each drawn with a material of its own, both sides and in the order given.
// A mesh keeps its memory when cleared, so refilling one every frame allocates nothing.
class Mesh {
 public:
  // No vertices and one empty submesh.
  void Clear();
  bool IsEmpty() const { return vertices.empty(); }

  // Positions come first: they decide the number of vertices, and drop the triangles when that shrinks. Vertices beyond
  // the end of a shorter list of colours or coordinates keep what they have.
  void SetVertices(std::span<const Vec3> positions);
  void SetColors(std::span<const Color> colors);
  void SetUvs(std::span<const Vec2> uvs);
  void SetSubMeshCount(int count);
  // Throws IndexError for an index that names no vertex.
  void SetTriangles(std::span<const int> indices, int subMesh = 0);

  // Corners go round the quad. A submesh that does not exist yet is added.
  void AddQuad(const std::array<Vertex, 4>& corners, int subMesh = 0);
  void AddQuad(Rect area, Rect uv = {0, 0, 1, 1}, Color color = Color::White());

  std::span<const Vertex> Vertices() const { return vertices; }
  int VertexCount() const { return static_cast<int>(vertices.size()); }
  int SubMeshCount() const { return subMeshCount; }
  std::span<const int> Triangles(int subMesh = 0) const;
  const Bounds& LocalBounds() const;

 private:
  void CheckSubMesh(int subMesh) const;

  std::vector<Vertex> vertices;
  std::vector<std::vector<int>> subMeshes{1};  // those past `subMeshCount` are empty spares
  int subMeshCount = 1;
  mutable std::optional<Bounds> bounds;
};

}  // namespace tobrin::engine
