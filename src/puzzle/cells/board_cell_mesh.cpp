/*
 * Fills the widget's own mesh with a flat-topped hexagon, and the mesh of a child object with a
 * rim along the edges chosen by the side bits. OnFill drives both: it first derives cellRadius
 * from the widget's size, because the two builders measure from it. The child is found or made by
 * the first fill that needs a rim, and kept for later ones.
 */
#include "puzzle/cells/board_cell_mesh.h"

#include <cmath>
#include <numbers>

#include "base/type_builder.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/scene_object.h"

namespace tobrin::puzzle {
namespace {

// Corner radius over the radius of the circle that touches the edges: 2 / sqrt(3).
constexpr float kCornerToEdge = 1.1547005f;
constexpr std::string_view kBorderMeshName = "BORDERMESH";

// Clockwise from up, in degrees.
Vec2 Heading(float degrees) {
  const float radians = degrees * std::numbers::pi_v<float> / 180;
  return {std::sin(radians), std::cos(radians)};
}

}  // namespace

void BoardCellMesh::Describe(TypeBuilder<BoardCellMesh>& type) {
  type.Base<UIWidget>()
      .Field("borderSize", &BoardCellMesh::borderSize)
      .Field("borderMaterial", &BoardCellMesh::borderMaterial, MayBeEmpty())
      .Field("maskCell", &BoardCellMesh::maskCell);
}

void BoardCellMesh::SetBorderMaterial(std::shared_ptr<Material> material) {
  if (material == borderMaterial) return;
  // The renderer of the rim is not touched here; it gets the new material in EnsureBorderMesh, at
  // the next fill that draws a rim.
  borderMaterial = std::move(material);
  MarkMaterialsDirty();
  MarkAsChanged();
}

void BoardCellMesh::OnFill(MeshData& data) {
  const Vec2 size = Size();
  // The largest hexagon that fits both ways: a size of 100 by 80 gives min(100, 92.4) = 92.4 from
  // corner to corner, and so a height of 80.
  cellRadius = std::min(size.x, size.y * kCornerToEdge);
  MakeCell(data);
  if (maskCell) return;

  MeshRenderer& border = EnsureBorderMesh();
  const MeshData::Scratch scratch;
  for (int side = 0; side < 6; ++side) {
    // Bits 5, for example, give a rim on sides 0 and 2, the ones facing up and 120 degrees
    // clockwise from up.
    if ((sb & (1 << side)) != 0) MakeBorderMesh({0, 0}, scratch.data, side, Color::White(), 0);
  }
  scratch.data.AddTrisAutomatically();
  scratch.data.ApplyToMesh(border.mesh, {0, 0, 0.1f});
  border.Owner().SetLocalPosition({0, 0, -3});
}

void BoardCellMesh::MakeCell(MeshData& data) const {
  const Vec2 size = Size();
  const Vec2 centre{size.x / 2, -size.y / 2};
  // With a borderSize of 0.2 the corners land 0.46 from the texture's middle, and the midpoints of
  // the edges 0.4.
  const float uvRadius = 0.5f * kCornerToEdge * (1 - borderSize);
  const int first = data.VertexCount();
  data.AddVertex(centre, {0.5f, 0.5f}, color);
  for (const float angle : {-30.f, 30.f, 90.f, 150.f, 210.f, 270.f}) {
    const Vec2 heading = Heading(angle);
    data.AddVertex(centre + heading * cellRadius / 2.f, Vec2(0.5f) + heading * uvRadius, color);
  }
  std::vector<int>& indices = data.GetIndices();
  // The modulo closes the fan: at k = 6 the last triangle joins corner 6 to corner 1.
  for (int k = 1; k <= 6; ++k) indices.insert(indices.end(), {first, first + k, first + (k % 6) + 1});
}

void BoardCellMesh::MakeBorderMesh(Vec2 point, MeshData& data, int side, Color edgeColor, float sizeAdjust) const {
  const float r = cellRadius / 2;
  const float innerUv = 0.5f * kCornerToEdge * (1 - borderSize), outerUv = 0.5f * kCornerToEdge;
  // Side 1 runs between the corners at 30 and 90 degrees. Each corner adds its inner vertex first
  // and then its outer one, an order that the indices below rely on.
  for (const float angle : {60.f * static_cast<float>(side) - 30, 60.f * static_cast<float>(side) + 30}) {
    const Vec2 heading = Heading(angle);
    data.AddVertex(point + heading * r, Vec2(0.5f) + heading * innerUv, edgeColor);
    data.AddVertex(point + heading * r * (1 + borderSize) - Vec2(0, sizeAdjust), Vec2(0.5f) + heading * outerUv,
                   edgeColor);
  }
  const int k = data.VertexCount() - 4;
  std::vector<int>& indices = data.GetIndices();
  // Both triangles run clockwise, like those of the hexagon.
  indices.insert(indices.end(), {k, k + 1, k + 2, k + 3, k + 2, k + 1});
}

MeshRenderer& BoardCellMesh::EnsureBorderMesh() {
  if (!borderMesh) {
    // A child that already bears the name is taken over, so that the cell does not get a second
    // rim object.
    Ref<SceneObject> child = Owner().Find(kBorderMeshName);
    if (!child) {
      child = SceneObject::Create(std::string(kBorderMeshName), Ref<SceneObject>(&Owner()));
      child->SetLayer(Owner().Layer());
    }
    borderMesh = child->GetOrAddComponent<MeshRenderer>();
  }
  if (borderMesh->SharedMaterial() != borderMaterial) borderMesh->SetSharedMaterial(borderMaterial);
  return *borderMesh;
}

void BoardCellMesh::OnDestroy() {
  if (borderMesh) borderMesh->mesh.Clear();
  UIWidget::OnDestroy();
}

}  // namespace tobrin::puzzle
