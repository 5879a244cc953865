#pragma once

#include "ui/common/ui_pivot.h"
#include "ui/layouts/ui_layout.h"

namespace tobrin::ui {

// Centres every child, and sizes it to fit or to fill the element without changing its shape.
class UIAspectLayout : public UILayout {
 public:
  static void Describe(TypeBuilder<UIAspectLayout>& type);

  void Layout() override;

  AspectCorrection correction = AspectCorrection::Fit;
};

// Shares the element out in equal cells among the active children, by name, from the top left.
class UIGridLayout : public UILayout {
 public:
  static void Describe(TypeBuilder<UIGridLayout>& type);

  void Layout() override;

  int numColums = 3;
  Vec2 maxElementSize;           // no limit on an axis that is not above 0
  bool rightAlign = false;       // fills backwards from the bottom right
  bool centerAlign = false;      // centres a last row that is not full
  bool centerCells = false;      // shrinks the cells to `maxElementSize`, or to squares
  float centerCellsPadding = 0;  // between the elements of centred cells, however narrow the cells are

 private:
  Vec2 CellSize(int rows) const;
  Vec2 Gaps(int rows) const;
};

// Stacks the active children by name, and gives them the element's width.
class UIVerticalLayout : public UILayout {
 public:
  static void Describe(TypeBuilder<UIVerticalLayout>& type);

  void Layout() override;

  VAlignment alignment = VAlignment::Top;
  float spacing = 0;
};

// Moves and sizes its own element to just enclose its children, which stay where they are in the world.
class UIContentFitter : public UILayout {
 public:
  void Layout() override;
};

}  // namespace tobrin::ui
