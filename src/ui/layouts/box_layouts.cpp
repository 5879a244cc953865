/*
 * Fits children into an element, or an element round its children. Positions count from the
 * element's centre with y upwards, so half the size leads to an edge. The aspect, grid and
 * vertical layouts go from the element's size to the children's sizes and positions; the content
 * fitter goes from the children's rectangles to the element.
 */
#include "ui/layouts/box_layouts.h"

#include "ui/common/ui_utility.h"

namespace tobrin::ui {
namespace {

// `wanted` on the axes where it is above 0.
Vec2 PositiveOr(Vec2 wanted, Vec2 fallback) {
  return {wanted.x > 0 ? wanted.x : fallback.x, wanted.y > 0 ? wanted.y : fallback.y};
}

}  // namespace

void UIAspectLayout::Describe(TypeBuilder<UIAspectLayout>& type) {
  type.Base<UILayout>().Field("correction", &UIAspectLayout::correction);
}

void UIAspectLayout::Layout() {
  for (const Ref<UIElement>& child : GetChildElements()) {
    child->SetSize(UIUtility::CorrectSizeToAspect(GetElementSize(*this), Aspect(child->Size()), correction));
    child->SetLocalPosition({});
  }
}

void UIGridLayout::Describe(TypeBuilder<UIGridLayout>& type) {
  type.Base<UILayout>()
      .Field("numColums", &UIGridLayout::numColums)
      .Field("maxElementSize", &UIGridLayout::maxElementSize)
      .Field("rightAlign", &UIGridLayout::rightAlign)
      .Field("centerAlign", &UIGridLayout::centerAlign)
      .Field("centerCells", &UIGridLayout::centerCells)
      .Field("centerCellsPadding", &UIGridLayout::centerCellsPadding);
}

void UIGridLayout::Layout() {
  const auto children = GetChildElements(QueryFlags::SortByName | QueryFlags::NoDisabled);
  const int count = static_cast<int>(children.size());
  numColums = std::max(numColums, 1);
  // Rounds up, so 7 children in 3 columns take 3 rows. An empty grid still counts one row, because
  // `CellSize` divides by it.
  const int rows = std::max((count + numColums - 1) / numColums, 1);
  const Vec2 cell = CellSize(rows);
  const std::vector<Vec3> centers = UIUtility::GetPositionsForGridLayout(cell, rows, numColums);
  const int cells = rows * numColums;
  // Cells too narrow for the largest elements still keep their padding between them.
  const Vec2 element = glm::min(cell - Gaps(rows), PositiveOr(maxElementSize, cell));
  for (int i = 0; i < count; ++i) {
    Vec2 position = centers[rightAlign ? cells - 1 - i : i];
    // Shifts by half the room of the missing cells: 7 children in 3 columns leave 2 cells empty,
    // so the last child moves one cell right.
    if (centerAlign && !rightAlign && i >= cells - numColums) position.x += cell.x * (cells - count) / 2;
    children[i]->SetSize(element);
    children[i]->SetLocalPosition(position);
  }
}

Vec2 UIGridLayout::CellSize(int rows) const {
  const Vec2 share = GetElementSize(*this) / Vec2(numColums, rows);
  if (!centerCells) return share;
  // The swapped fallback makes squares: without limit or padding, a share of 100 by 60 wants 60 by
  // 100, and the smaller on each axis is 60.
  const Vec2 wanted = PositiveOr(maxElementSize, {share.y, share.x});
  return glm::min(share, wanted + Gaps(rows));
}

// What a cell holds beyond its element: the padding, shared out among the cells of a row or column.
Vec2 UIGridLayout::Gaps(int rows) const {
  if (!centerCells) return {};
  const Vec2 counts(numColums, rows);
  // With 3 columns and a padding of 12, the 2 gaps make 24, which is 8 for each cell.
  return (counts - 1.f) * centerCellsPadding / counts;
}

void UIVerticalLayout::Describe(TypeBuilder<UIVerticalLayout>& type) {
  type.Base<UILayout>().Field("alignment", &UIVerticalLayout::alignment).Field("spacing", &UIVerticalLayout::spacing);
}

void UIVerticalLayout::Layout() {
  const Vec2 size = GetElementSize(*this);
  const auto children = GetChildElements(QueryFlags::SortByName | QueryFlags::NoDisabled);
  // Starts one spacing short, since n children have n - 1 gaps.
  float stackHeight = -spacing;
  for (const Ref<UIElement>& child : children) stackHeight += spacing + child->Size().y;
  // Relies on the enum's numeric values: 0 leaves the free height below the stack, 1 halves it, 2
  // puts it all above.
  const float freeShareAbove = static_cast<int>(alignment) / 2.f;
  float top = size.y / 2 - (size.y - stackHeight) * freeShareAbove;
  for (const Ref<UIElement>& child : children) {
    const float height = child->Size().y;
    child->SetLocalPosition({0, top - height / 2});
    child->SetSizeAndDoLayout({size.x, height});
    top -= height + spacing;
  }
}

// It measures in its own space, which is the world's but for a shift, except while a view scales in from nothing.
void UIContentFitter::Layout() {
  const auto children = GetChildElements();
  UIBounds bounds = children.empty() ? UIBounds() : UIBounds::Empty();
  for (const Ref<UIElement>& child : children) bounds.Encapsulate(child->GetRectInLocalPos());

  const Ref<UIElement> own = GetElement(*this);
  const Vec2 shift = bounds.Center();
  own->SetNewSize(bounds.Size(), false);
  // The children go back by what the element moves, so they stay in place. The element's position
  // is in its parent's space, hence the scaling and rotation of the shift.
  own->SetLocalPosition(own->LocalPosition() + Vec2(Owner().LocalRotation() * (Owner().LocalScale() * Vec3(shift, 0))));
  for (const Ref<UIElement>& child : children) child->SetLocalPosition(child->LocalPosition() - shift);
}

}  // namespace tobrin::ui
