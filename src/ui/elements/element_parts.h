#pragma once

#include "base/namespaces.h"

namespace tobrin::ui {

// What an element asks of the other components on its object, which lie above it: the layout that places its children
// (UILayout) and the widget that shows its rectangle (UIWidget).

class IChildLayout {
 public:
  virtual ~IChildLayout() = default;
  // Whether it places the children now, in place of their anchors.
  virtual bool PlacesChildren() const = 0;
  virtual void Layout() = 0;
};

class IElementContent {
 public:
  virtual ~IElementContent() = default;
  // The element's size has changed: what shows it is refilled.
  virtual void ElementSizeChanged() = 0;
};

}  // namespace tobrin::ui
