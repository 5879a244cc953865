#pragma once

#include <deque>
#include <vector>

#include "base/math.h"
#include "engine/render/mesh.h"

namespace tobrin::ui {

// Geometry on its way to a mesh, open to changes. Clearing keeps the memory.
class MeshData {
 public:
  // Borrows an empty buffer for as long as it lives. Fills may nest, since one can activate another widget.
  class Scratch {
   public:
    Scratch();
    Scratch(const Scratch&) = delete;
    ~Scratch();

    MeshData& data;
  };

  MeshData();

  bool IsEmpty() const { return verts.empty(); }
  int VertexCount() const { return static_cast<int>(verts.size()); }
  void Clear();

  // The triangles of one submesh, made on demand.
  std::vector<int>& GetIndices(int subMesh = 0);

  void AddVertex(Vec2 position, Vec2 uv, Color color);
  // Four corners in the order that widget modifiers rely on: top right, bottom right, bottom left, top left. No
  // triangles yet. A negative width or height of `texCoords` mirrors the picture.
  void AddCorners(Rect area, Rect texCoords, Color color);
  // A quad around `pos`, with its triangles. Returns the index of its first vertex.
  int AddQuad(Vec3 pos, Vec2 size, Rect texCoords, Color color);

  // Triangles for the last groups of four vertices.
  void AddTrianglesForQuad(int subMesh) { AddTrianglesForQuads(1, subMesh); }
  void AddTrianglesForQuads(int amount, int subMesh);
  // For all of them, unless the fill has made triangles of its own.
  void AddTrisAutomatically();

  // Moves the vertices by `offset` and replaces the mesh's content.
  void ApplyToMesh(Mesh& mesh, Vec3 offset = {});

  int numSubmeshes = 1;
  std::vector<Vec3> verts;
  std::vector<Vec2> uvs;
  std::vector<Color> colors;

 private:
  std::deque<std::vector<int>> indicesList;  // a deque, so that adding a list leaves references to the others valid
};

}  // namespace tobrin::ui
