/*
 * Alters a widget's vertices, texture coordinates and colours after it has filled them in. The
 * base class finds the widget on enabling, hooks Modify into its OnPostFill and unhooks it on
 * disabling, marking the widget as changed both times. Modifiers work in place on the same buffer,
 * so each sees the result of those before it, and those that measure the mesh measure that result.
 */
#include "ui/widgets/modifiers.h"

#include <array>
#include <numbers>

namespace tobrin::ui {
namespace {

// The values are the places of the corners within a quad of MeshData::AddCorners, so the two
// orders must agree.
enum Corner { kTopRight, kBottomRight, kBottomLeft, kTopLeft };

// An edge of a quad that runs along an axis, in that axis's direction.
struct Edge {
  Corner from, to;
};
// Indexed by axis, 0 for x and 1 for y. Each edge starts at the lower coordinate, left or bottom,
// so cutting moves only its `to` end.
constexpr std::array<std::array<Edge, 2>, 2> kEdgesAlong{{
    {{{kTopLeft, kTopRight}, {kBottomLeft, kBottomRight}}},
    {{{kBottomRight, kTopRight}, {kBottomLeft, kTopLeft}}},
}};

// Removes what lies beyond `line`. A quad that goes altogether collapses, so the mesh keeps its vertices.
void CutQuad(MeshData& data, int first, int axis, float line) {
  const auto verts = std::span(data.verts).subspan(first, 4);
  const auto uvs = std::span(data.uvs).subspan(first, 4);
  // One edge gives the range of the whole quad, which presumes an upright rectangle in the order
  // of AddCorners.
  const float start = verts[kEdgesAlong[axis][0].from][axis], end = verts[kEdgesAlong[axis][0].to][axis];
  if (line < start) {
    std::ranges::fill(verts, Vec3(verts[kTopLeft]));
    for (Color& color : std::span(data.colors).subspan(first, 4)) color.a = 0;
  } else if (line < end) {
    // Positions and texture coordinates shrink by the same share, so the picture is cropped and
    // not squeezed: a quad from x 10 to 30 cut at 15 keeps 0.25, and u from 0 to 1 then ends at
    // 0.25.
    const float kept = InverseLerp(start, end, line);
    for (const Edge edge : kEdgesAlong[axis]) {
      verts[edge.to] = Lerp(verts[edge.from], verts[edge.to], kept);
      uvs[edge.to] = Lerp(uvs[edge.from], uvs[edge.to], kept);
    }
  }
}

void AppendCopy(MeshData& data, int vertexCount, Vec2 offset, Color color) {
  for (int i = 0; i < vertexCount; ++i) {
    data.verts.push_back(data.verts[i] + Vec3(offset, 0));
    data.uvs.push_back(data.uvs[i]);
    // The vertex's own alpha is a factor, so a copy fades with the mesh: a vertex at 0.5 and a
    // colour at 0.5 give 0.125.
    data.colors.push_back(color.WithAlpha(data.colors[i].a * color.a * color.a));
  }
}

// Draws the copies before the original, the last one first.
void PrependCopyTriangles(std::vector<int>& indices, int vertexCount, int copies) {
  const size_t own = indices.size();
  indices.resize(own * (copies + 1));
  // With 4 vertices and 2 copies, index 1 becomes 9, then 5, then 1. Going backwards leaves the
  // first block, from which the others are read, to be overwritten last. An empty list stays
  // empty, and the loop with its division by `own` does not run.
  for (size_t i = indices.size(); i-- > 0;)
    indices[i] = indices[i % own] + (copies - static_cast<int>(i / own)) * vertexCount;
}

}  // namespace

void UIWidgetModifier::Describe(TypeBuilder<UIWidgetModifier>& type) { type.Base<Component>(); }

void UIWidgetModifier::MarkAsChanged() {
  // A value may be set before OnEnable has found the widget.
  if (widget) widget->MarkAsChanged();
}

void UIWidgetModifier::OnEnable() {
  widget = GetComponent<UIWidget>();
  if (!widget) throw NullError("The modifier on " + Owner().Path() + " has no widget to modify.");
  widget->OnPostFill.Add(this, &UIWidgetModifier::Modify);
  MarkAsChanged();
}

void UIWidgetModifier::OnDisable() {
  if (widget) widget->OnPostFill.Remove(this);
  MarkAsChanged();
}

void Taper(std::span<Vec3> verts, float amount) {
  const UIBounds bounds = UIBounds::Around(verts);
  const float middle = bounds.Center().x;
  for (Vec3& vertex : verts) {
    // The factor runs from 0 at the top to 1 at the bottom, and each side takes half: a width of
    // 100 and an amount of 0.2 move both bottom corners in by 10, which leaves 80.
    const float pinch = bounds.Size().x * amount / 2 * InverseLerp(bounds.max.y, bounds.min.y, vertex.y);
    vertex.x = vertex.x > middle ? std::max(vertex.x - pinch, middle) : std::min(vertex.x + pinch, middle);
  }
}

void UITaperModifier::Describe(TypeBuilder<UITaperModifier>& type) {
  type.Base<UIWidgetModifier>().Field("height", &UITaperModifier::height);
}

void UICurveModifier::Describe(TypeBuilder<UICurveModifier>& type) {
  type.Base<UIWidgetModifier>().Field("height", &UICurveModifier::height).Field("width", &UICurveModifier::width);
}

void UICurveModifier::Modify(MeshData& data) {
  const UIBounds bounds = UIBounds::Around(data.verts);
  const float span = width > 0.00001f ? width : bounds.Size().x;
  // A mesh without any width would divide by zero below.
  if (span == 0) return;
  const float start = bounds.Center().x - span / 2;
  for (Vec3& vertex : data.verts) {
    // The sine is 0 at both ends of the span and 1 in its middle, so a height of 10 lifts the
    // middle by 10. Only vertices move: a single quad as wide as the span keeps its shape, and the
    // bend shows in a mesh of many quads, such as a line of letters.
    vertex = {vertex.x, vertex.y + std::sin((vertex.x - start) / span * std::numbers::pi_v<float>) * height, 0};
  }
}

void UIDissolveModifier::Describe(TypeBuilder<UIDissolveModifier>& type) {
  type.Base<UIWidgetModifier>()
      .Field("progress", &UIDissolveModifier::progress)
      .Field("dissolveWidth", &UIDissolveModifier::dissolveWidth);
}

void UIDissolveModifier::Modify(MeshData& data) {
  const float edge = progress * UIBounds::Around(data.verts).Size().x;
  for (int i = 0; i < data.VertexCount(); ++i) {
    const float past = data.verts[i].x - edge;
    // A width of 0 cannot be divided by and makes a hard edge instead. With a width of 10, a
    // vertex 5 past the edge keeps half its alpha.
    data.colors[i].a *= dissolveWidth == 0 ? past > 0 : Clamp01(past / dissolveWidth);
  }
}

void UIFillModifier::Describe(TypeBuilder<UIFillModifier>& type) {
  type.Base<UIWidgetModifier>()
      .Field("fillAmount", &UIFillModifier::fillAmount)
      .Field("fillAmountVertical", &UIFillModifier::fillAmountVertical);
}

void UIFillModifier::Modify(MeshData& data) {
  const UIBounds bounds = UIBounds::Around(data.verts);
  // Measured once for the whole mesh, before any cut changes the bounds. With x from 0 to 100 and
  // a fill of 0.25, quads left of 25 stay whole and those right of it collapse.
  const Vec2 lines = bounds.min + bounds.Size() * Vec2(fillAmount, fillAmountVertical);
  for (int first = 0; first + 4 <= data.VertexCount(); first += 4) {
    for (const int axis : {0, 1}) CutQuad(data, first, axis, lines[axis]);
  }
}

void UIShadowModifier::Describe(TypeBuilder<UIShadowModifier>& type) {
  type.Base<UIWidgetModifier>()
      .Field("shadow", &UIShadowModifier::shadow)
      .Field("shadowColor", &UIShadowModifier::shadowColor)
      .Field("stroke", &UIShadowModifier::stroke)
      .Field("strokeColor", &UIShadowModifier::strokeColor);
}

void UIShadowModifier::Modify(MeshData& data) {
  if (data.IsEmpty()) return;
  // The copies' triangles are derived from these, so they must exist first. Made after the copies,
  // they would cover all vertices in order and draw the copies over the original.
  data.AddTrisAutomatically();
  const int vertexCount = data.VertexCount();
  if (StrokeEnabled()) {
    for (const Vec2 side : {Vec2(1, -1), {-1, -1}, {1, 1}, {-1, 1}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
      AppendCopy(data, vertexCount, side * stroke, strokeColor);
    }
  }
  // Appended last and therefore drawn first, beneath the outline. The y is negated because the
  // mesh's y points up.
  if (ShadowEnabled()) AppendCopy(data, vertexCount, {shadow.x, -shadow.y}, shadowColor);
  for (int subMesh = 0; subMesh < data.numSubmeshes; ++subMesh) {
    // The count follows from the vertices: 4 that have grown to 40 by outline and shadow make 9
    // copies. Each submesh gets the copies of its own triangles.
    PrependCopyTriangles(data.GetIndices(subMesh), vertexCount, data.VertexCount() / vertexCount - 1);
  }
}

void Describe(TypeBuilder<UIGradient::GradientDirection>& type) {
  using enum UIGradient::GradientDirection;
  type.Values({{"Vertical", Vertical}, {"Horizontal", Horizontal}});
}

void UIGradient::Describe(TypeBuilder<UIGradient>& type) {
  type.Base<UIWidgetModifier>()
      .Field("color1", &UIGradient::color1)
      .Field("color2", &UIGradient::color2)
      .Field("direction", &UIGradient::direction);
}

void UIGradient::Modify(MeshData& data) {
  const auto [min, max] = UIBounds::Around(data.verts);
  for (int i = 0; i < data.VertexCount(); ++i) {
    const Vec3 vertex = data.verts[i];
    const bool across = direction == GradientDirection::Horizontal;
    // All vertices share one range, so a text passes through the gradient once, not once for each
    // letter.
    data.colors[i] =
        Lerp(color1, color2, across ? InverseLerp(min.x, max.x, vertex.x) : InverseLerp(max.y, min.y, vertex.y));
  }
}

}  // namespace tobrin::ui
