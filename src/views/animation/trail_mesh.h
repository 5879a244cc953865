#pragma once

#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"

namespace tobrin::views {

// A flat ribbon through a list of points, with a texture that runs along it, such as the rope through a chain of
// pieces. It is rebuilt when its points change; from frame to frame only the texture moves. Beside a MeshRenderer.
class SimpleTrailMesh : public Component {
 public:
  static void Describe(TypeBuilder<SimpleTrailMesh>& type);

  void AddPoint(Vec2 point);
  void RemoveLast();
  void Clear();
  void BuildMesh();
  const std::vector<Vec2>& Points() const { return points; }

  float width = 40;
  float uvSpeed = 1;           // texture widths a second
  float uvMultiplier = 0.01f;  // texture widths a unit of length

 private:
  void OnCreate() override;
  void OnUpdate() override;

  std::vector<Vec2> points;
  // Kept from rebuild to rebuild, so that a chain that grows allocates nothing.
  std::vector<Vec3> meshVerts;
  std::vector<Vec2> meshUvs;
  std::vector<Color> meshColors;
  std::vector<int> meshTris;
  Ref<MeshRenderer> renderer;
};

}  // namespace tobrin::views
