/*
 * Collects the elements that a layout places, leaving out children without an element and, on
 * request, inactive ones.
 */
#include "ui/layouts/ui_layout.h"

#include <algorithm>

#include "ui/common/ui_utility.h"

namespace tobrin::ui {

void UILayout::Describe(TypeBuilder<UILayout>& type) { type.Base<Component>(); }

std::vector<Ref<UIElement>> UILayout::GetChildElements(QueryFlags flags) const {
  // Or-ing in a flag that is already set changes nothing, which is the test here.
  const auto has = [flags](QueryFlags flag) { return (flags | flag) == flags; };
  std::vector<Ref<UIElement>> elements;
  for (const auto& child : Owner().Children()) {
    if (has(QueryFlags::NoDisabled) && !child->IsActiveInHierarchy()) continue;
    if (Ref<UIElement> element = GetElement(*child)) elements.push_back(std::move(element));
  }
  if (has(QueryFlags::SortByName)) {
    // Stable, so that children with equal names keep their sibling order.
    std::ranges::stable_sort(elements, NameIsBefore,
                             [](const Ref<UIElement>& element) { return std::string_view(element->Owner().name); });
  }
  return elements;
}

}  // namespace tobrin::ui
