#include "ui/layouts/flow_layouts.h"

#include <span>

namespace tobrin::ui {
namespace {

using Elements = std::span<const Ref<UIElement>>;

// How far a row may seem to pass its width and still fit: sizes worked out in floats, as a popup's are when a screen
// scales it, land a little off the round numbers that a template gives, and a row filled exactly would otherwise break
// in two at some screen sizes and not at others. A hundredth of a unit is far below a pixel.
constexpr float kRounding = 0.01f;

// As many children as fit side by side, and at least one.
struct Row {
  Elements children;
  float width = 0, height = 0;
};

Row TakeRow(Elements& rest, float maxWidth, float spacing) {
  Row row{.width = -spacing};
  size_t count = 0;
  for (; count < rest.size(); ++count) {
    const Vec2 size = rest[count]->Size();
    if (count > 0 && row.width + spacing + size.x > maxWidth + kRounding) break;
    row.width += spacing + size.x;
    row.height = std::max(row.height, size.y);
  }
  row.children = rest.first(count);
  rest = rest.subspan(count);
  return row;
}

}  // namespace

void UIFlowLayout::Describe(TypeBuilder<UIFlowLayout>& type) {
  type.Base<UILayout>()
      .Field("center", &UIFlowLayout::center)
      .Field("centerY", &UIFlowLayout::centerY)
      .Field("padding", &UIFlowLayout::padding);
}

void UIFlowLayout::Layout() {
  const Vec2 size = GetElementSize(*this);
  const auto children = GetChildElements(QueryFlags::SortByName | QueryFlags::NoDisabled);
  float top = size.y / 2;
  float rowHeight = 0;  // of the tallest child so far, in whichever row
  for (Elements rest = children; !rest.empty(); top -= rowHeight + padding.y) {
    const Row row = TakeRow(rest, size.x - padding.x, padding.x);
    rowHeight = std::max(rowHeight, row.height);
    float left = center ? -row.width / 2 : -size.x / 2 + padding.x;
    for (const Ref<UIElement>& child : row.children) {
      const Vec2 childSize = child->Size();
      child->SetLocalPosition({left + childSize.x / 2, top - (centerY ? size.y : childSize.y) / 2});
      left += childSize.x + padding.x;
    }
  }
}

void UIAdvancedFlowLayout::Describe(TypeBuilder<UIAdvancedFlowLayout>& type) {
  type.Base<UILayout>()
      .Field("horizontalAlignment", &UIAdvancedFlowLayout::HorizontalAlignment)
      .Field("verticalAlignment", &UIAdvancedFlowLayout::VerticalAlignment)
      .Field("horizontalSpacing", &UIAdvancedFlowLayout::HorizontalSpacing)
      .Field("verticalSpacing", &UIAdvancedFlowLayout::VertialSpacing)
      .Field("layoutPadding", &UIAdvancedFlowLayout::LayoutPadding);
}

void UIAdvancedFlowLayout::Layout() {
  const Vec2 size = GetElementSize(*this);
  const Vec2 inner = size - 2.f * LayoutPadding;
  const Vec2 direction(HorizontalAlignment == Alignment::Right ? -1 : 1,
                       VerticalAlignment == VAlignment::Bottom ? 1 : -1);
  const auto children = GetChildElements(QueryFlags::NoDisabled);

  // The cursor counts from the starting corner of the inner box, along `direction`.
  Vec2 cursor;
  for (Elements rest = children; !rest.empty();) {
    const Row row = TakeRow(rest, inner.x, HorizontalSpacing);
    cursor.x =
        HorizontalAlignment == Alignment::Center && row.width <= size.x + kRounding ? (inner.x - row.width) / 2 : 0;
    for (const Ref<UIElement>& child : row.children) {
      child->SetLocalPosition((cursor + (child->Size() - inner) / 2.f) * direction);
      cursor.x += child->Size().x + HorizontalSpacing;
    }
    cursor.y += row.height + VertialSpacing;
  }

  if (VerticalAlignment != VAlignment::Center) return;
  const Vec2 drop(0, (inner.y - (cursor.y - VertialSpacing)) / 2);
  for (const Ref<UIElement>& child : children) child->SetLocalPosition(child->LocalPosition() - drop);
}

}  // namespace tobrin::ui
