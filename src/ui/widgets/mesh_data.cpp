/*
 * Collects vertices, texture coordinates and colours, with a list of triangle indices for each
 * submesh, until ApplyToMesh hands them over. A fill borrows a buffer through Scratch, adds its
 * corners and either sorts them into submeshes itself or leaves the triangles to ApplyToMesh. The
 * three vertex arrays run in step, so whoever adds to one must add to the others.
 */
#include "ui/widgets/mesh_data.h"

namespace tobrin::ui {
namespace {

constexpr size_t kInitialCapacity = 1024;

size_t scratchDepth = 0;

// The depth is the index of the next free buffer, so a nested borrow gets a different one. A deque
// keeps the outer borrower's reference valid while it grows. Borrows must end in reverse order,
// since the end of one only lowers the depth.
MeshData& BorrowBuffer() {
  static std::deque<MeshData> buffers;
  if (scratchDepth == buffers.size()) buffers.emplace_back();
  MeshData& buffer = buffers[scratchDepth++];
  buffer.Clear();
  return buffer;
}

// Vertices 4 to 7 give the triangles 4, 5, 6 and 6, 7, 4. A remainder of fewer than four gets
// none.
void AddQuadTriangles(std::vector<int>& indices, int firstVertex, int endVertex) {
  for (int k = firstVertex; k + 4 <= endVertex; k += 4)
    indices.insert(indices.end(), {k, k + 1, k + 2, k + 2, k + 3, k});
}

}  // namespace

MeshData::Scratch::Scratch() : data(BorrowBuffer()) {}

MeshData::Scratch::~Scratch() { --scratchDepth; }

MeshData::MeshData() {
  verts.reserve(kInitialCapacity);
  uvs.reserve(kInitialCapacity);
  colors.reserve(kInitialCapacity);
}

void MeshData::Clear() {
  numSubmeshes = 1;
  for (std::vector<int>& indices : indicesList) indices.clear();
  verts.clear();
  uvs.clear();
  colors.clear();
}

std::vector<int>& MeshData::GetIndices(int subMesh) {
  while (std::ssize(indicesList) <= subMesh) indicesList.emplace_back().reserve(kInitialCapacity);
  return indicesList.at(subMesh);
}

void MeshData::AddVertex(Vec2 position, Vec2 uv, Color color) {
  verts.emplace_back(position, 0);
  uvs.push_back(uv);
  colors.push_back(color);
}

void MeshData::AddCorners(Rect area, Rect texCoords, Color color) {
  AddVertex(area.Max(), texCoords.Max(), color);
  AddVertex({area.XMax(), area.y}, {texCoords.XMax(), texCoords.y}, color);
  AddVertex(area.Min(), texCoords.Min(), color);
  AddVertex({area.x, area.YMax()}, {texCoords.x, texCoords.YMax()}, color);
}

int MeshData::AddQuad(Vec3 pos, Vec2 size, Rect texCoords, Color color) {
  const int first = VertexCount();
  for (const Vec2 corner : {Vec2(0, 0), Vec2(1, 0), Vec2(1, 1), Vec2(0, 1)}) {
    AddVertex(Vec2(pos) + (corner - 0.5f) * size, texCoords.Min() + corner * texCoords.Size(), color);
    verts.back().z = pos.z;
  }
  // These corners run the other way round from those of AddCorners, so the indices are swapped to
  // give both kinds of quad the same winding.
  for (const int corner : {0, 2, 1, 0, 3, 2}) GetIndices().push_back(first + corner);
  return first;
}

void MeshData::AddTrianglesForQuads(int amount, int subMesh) {
  AddQuadTriangles(GetIndices(subMesh), VertexCount() - 4 * amount, VertexCount());
}

void MeshData::AddTrisAutomatically() {
  // A buffer that has several submeshes has sorted its quads into them, even when the first got none.
  if (numSubmeshes == 1 && GetIndices().empty()) AddQuadTriangles(GetIndices(), 0, VertexCount());
}

void MeshData::ApplyToMesh(Mesh& mesh, Vec3 offset) {
  // Clearing comes before the check, so an empty fill removes the previous picture.
  mesh.Clear();
  if (IsEmpty()) return;
  // This changes the buffer itself, so applying it twice adds the offset twice.
  for (Vec3& vertex : verts) vertex += offset;
  AddTrisAutomatically();
  mesh.SetVertices(verts);
  mesh.SetColors(colors);
  mesh.SetUvs(uvs);
  mesh.SetSubMeshCount(numSubmeshes);
  for (int subMesh = 0; subMesh < numSubmeshes; ++subMesh) mesh.SetTriangles(GetIndices(subMesh), subMesh);
}

}  // namespace tobrin::ui
