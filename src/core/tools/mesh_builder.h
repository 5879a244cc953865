#pragma once

#include <span>
#include <vector>

#include "base/math.h"
#include "engine/render/mesh.h"

namespace tobrin::core {

// Collects textured quads for a mesh. A quad reaches `size` to each side of the origin of `world`; `flip` turns its
// winding round.
class MeshBuilder {
 public:
  void Clear();
  void AddQuad(const Mat4& world, Vec2 size, Rect textureCoords, Color color, bool flip = false);
  // A quad of `color`, `edgeWidth` times as large, inside a border that fades to `edgeColor`.
  void AddInsetQuad(const Mat4& world, Vec2 size, Rect textureCoords, Color color, Color edgeColor, float edgeWidth,
                    bool flip = false);
  void TransformVertices(const Mat4& world);
  void Combine(const MeshBuilder& other);
  void Combine(std::span<const MeshBuilder> others);
  void ApplyToMesh(Mesh& mesh) const;

  std::vector<Vec3> vertices;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;
  std::vector<int> triangles;

 private:
  // The indices count from the next vertex to be added.
  void AddTriangles(std::span<const int> indices, bool flip);
  void AddCorners(const Mat4& world, Vec2 size, Rect textureCoords, Color color);
};

}  // namespace tobrin::core
