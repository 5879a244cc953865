#pragma once

#include <vector>

#include "ui/elements/element_parts.h"
#include "ui/elements/ui_element.h"

namespace tobrin::ui {

// Places the children of its object in place of the element's anchors, for as long as it is enabled.
class UILayout : public Component, public IChildLayout {
 public:
  enum class QueryFlags { None = 0, SortByName = 1, NoDisabled = 2 };
  friend constexpr QueryFlags operator|(QueryFlags a, QueryFlags b) {
    return static_cast<QueryFlags>(static_cast<int>(a) | static_cast<int>(b));
  }

  static void Describe(TypeBuilder<UILayout>& type);

  bool PlacesChildren() const override { return IsEnabled(); }
  // The elements of the direct children, in their order unless sorted.
  virtual std::vector<Ref<UIElement>> GetChildElements(QueryFlags flags = QueryFlags::None) const;
};

}  // namespace tobrin::ui
