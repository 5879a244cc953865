/*
 * Builds a rounded rectangle in one flat colour. OnFill lays down twelve vertices, three a corner,
 * joins them through a fixed index table into a centre and four border strips, and lets
 * AddCornerFan close the corners. Table and fans find vertices by number, so the order in which
 * OnFill adds them must not change.
 */
#include "ui/widgets/ui_rounded_rect.h"

#include <array>

namespace tobrin::ui {
namespace {

// Over three vertices a corner, clockwise from the top left: the corner itself, then the ends of its two arms.
constexpr std::array kCoreIndices{0, 2,  4, 0, 4,  3, 3, 5, 7, 3, 7, 6, 6, 8, 10,
                                  6, 10, 9, 9, 11, 1, 9, 1, 0, 0, 3, 6, 0, 6, 9};

}  // namespace

void UIRoundedRect::Describe(TypeBuilder<UIRoundedRect>& type) {
  type.Base<UIWidget>()
      .Field("material", &UIRoundedRect::material, MayBeEmpty())
      .Field("cornerSize", &UIRoundedRect::cornerSize)
      .Field("cornerSegments", &UIRoundedRect::cornerSegments);
}

// Rectangles without a material of their own share one instance, so a change made to it shows on
// them all.
std::shared_ptr<Material> UIRoundedRect::GetMaterial() const {
  static const auto plain = std::make_shared<Material>();
  return material ? material : plain;
}

void UIRoundedRect::OnFill(MeshData& data) {
  const Vec2 size = Size();
  // The arm starts out pointing left and turns a quarter clockwise at each corner: for a size of
  // 10 it is (-10, 0), (0, 10), (10, 0), then (0, -10).
  Vec2 arm(-cornerSize, 0);
  for (const Vec2 corner : {Vec2(0, 0), Vec2(size.x, 0), Vec2(size.x, -size.y), Vec2(0, -size.y)}) {
    const Vec2 nextArm(arm.y, -arm.x);
    for (const Vec2 point : {corner, corner + arm, corner + nextArm}) data.AddVertex(point, {}, color);
    arm = nextArm;
  }
  // This replaces the index list, so it has to come before the fans, which append to it.
  data.GetIndices().assign(kCoreIndices.begin(), kCoreIndices.end());
  for (const int corner : {0, 3, 6, 9}) AddCornerFan(data, corner);
}

void UIRoundedRect::AddCornerFan(MeshData& data, int corner) const {
  const Vec2 center = data.verts[corner];
  const Vec2 firstArm = Vec2(data.verts[corner + 1]) - center, secondArm = Vec2(data.verts[corner + 2]) - center;
  std::vector<int>& indices = data.GetIndices();
  // Three segments add vertices at 30 and 60 degrees and make three triangles; one segment adds no
  // vertex and joins the two arm ends directly. Below one, the corner gets no triangle.
  for (int segment = 1, previous = corner + 1; segment <= cornerSegments; ++segment) {
    int next = corner + 2;
    if (segment < cornerSegments) {
      const float angle = glm::radians(90.f) * segment / cornerSegments;
      next = data.VertexCount();
      data.AddVertex(center + firstArm * std::cos(angle) + secondArm * std::sin(angle), {}, color);
    }
    indices.insert(indices.end(), {corner, std::exchange(previous, next), next});
  }
}

}  // namespace tobrin::ui
