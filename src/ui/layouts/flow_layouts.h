#pragma once

#include "ui/common/ui_pivot.h"
#include "ui/layouts/ui_layout.h"

namespace tobrin::ui {

// Rows of the active children, by name, from the top left.
class UIFlowLayout : public UILayout {
 public:
  static void Describe(TypeBuilder<UIFlowLayout>& type);

  void Layout() override;

  bool center = false;
  bool centerY = false;  // meant for a single row
  Vec2 padding;          // x before each child, y between rows
};

using HorizontalFlowAlignment = Alignment;
using VerticalFlowAlignment = VAlignment;

// Rows of the active children, in their order, running away from the corner that the alignments name.
class UIAdvancedFlowLayout : public UILayout {
 public:
  static void Describe(TypeBuilder<UIAdvancedFlowLayout>& type);

  void Layout() override;

  HorizontalFlowAlignment HorizontalAlignment = Alignment::Left;
  VerticalFlowAlignment VerticalAlignment = VAlignment::Top;
  float HorizontalSpacing = 0;
  float VertialSpacing = 0;
  Vec2 LayoutPadding;  // on both sides of each axis
};

}  // namespace tobrin::ui
