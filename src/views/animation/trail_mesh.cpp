/*
 * Builds a ribbon of quads from a list of points and scrolls its texture. Each change to the
 * points rebuilds the whole mesh through BuildMesh, while OnUpdate touches the material's offset
 * alone. OnCreate has to find the renderer before either can run.
 */
#include "views/animation/trail_mesh.h"

#include "base/type_builder.h"
#include "engine/scene/time.h"

namespace tobrin::views {

void SimpleTrailMesh::Describe(TypeBuilder<SimpleTrailMesh>& type) {
  type.Base<Component>()
      .Field("width", &SimpleTrailMesh::width)
      .Field("uvSpeed", &SimpleTrailMesh::uvSpeed)
      .Field("uvMultiplier", &SimpleTrailMesh::uvMultiplier);
}

// Its own copy of the material, so that the scrolling moves this trail alone.
void SimpleTrailMesh::OnCreate() {
  renderer = GetComponent<MeshRenderer>();
  if (!renderer) throw InvalidOperationError("A trail needs a MeshRenderer beside it.");
  renderer->mesh.Clear();
  if (renderer->SharedMaterial()) renderer->OwnMaterial();
}

void SimpleTrailMesh::AddPoint(Vec2 point) {
  // Undoes the hiding done by Clear. A single point shows the object but yields no quad yet.
  Owner().SetActive(true);
  points.push_back(point);
  BuildMesh();
}

void SimpleTrailMesh::RemoveLast() {
  if (points.empty()) return;
  points.pop_back();
  BuildMesh();
}

void SimpleTrailMesh::Clear() {
  points.clear();
  BuildMesh();
  Owner().SetActive(false);
}

// One quad a pair of points, sharing no corners; the texture runs on from quad to quad.
void SimpleTrailMesh::BuildMesh() {
  meshVerts.clear();
  meshUvs.clear();
  meshColors.clear();
  meshTris.clear();
  float u = 0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const Vec2 a = points[i], b = points[i + 1], d = b - a;
    const float length = glm::length(d);
    // A repeated point gives a zero normal and a flat quad, which still takes four vertices, so
    // the indices below stay in step.
    const Vec2 normal = length > 0 ? Vec2(-d.y, d.x) / length : Vec2(0);
    const Vec2 o = normal * width * 0.5f;
    for (const Vec2 corner : {a + o, a - o, b + o, b - o}) meshVerts.emplace_back(corner, 0);
    meshColors.insert(meshColors.end(), 4, Color::White());
    meshUvs.insert(meshUvs.end(), {{u, 0}, {u, 1}});
    // Advanced between the two pairs of corners: a quad 50 long at 0.01 runs from u to u + 0.5,
    // where the next begins.
    u += length * uvMultiplier;
    meshUvs.insert(meshUvs.end(), {{u, 0}, {u, 1}});
    // Corners lie as a left, a right, b left, b right, so quad 1 uses 4, 6, 7 and 4, 7, 5.
    const int k = static_cast<int>(4 * i);
    meshTris.insert(meshTris.end(), {k, k + 2, k + 3, k, k + 3, k + 1});
  }
  Mesh& mesh = renderer->mesh;
  mesh.Clear();
  mesh.SetVertices(meshVerts);
  mesh.SetUvs(meshUvs);
  mesh.SetColors(meshColors);
  mesh.SetTriangles(meshTris);
}

void SimpleTrailMesh::OnUpdate() {
  if (!renderer->SharedMaterial()) return;
  const float scroll = Time::Elapsed() * uvSpeed;
  // Keeping the fraction holds the offset between 0 and 1 however long the game runs: 3.25 becomes
  // 0.25.
  renderer->OwnMaterial().mainTextureOffset = {scroll - std::floor(scroll), 0};
}

}  // namespace tobrin::views
