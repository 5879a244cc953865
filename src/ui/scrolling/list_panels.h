#pragma once

#include <span>
#include <vector>

#include "ui/scrolling/ui_scrollable_panel.h"

namespace tobrin::ui {

// How a cell travels to another place in its list. Times are seconds, and an empty curve is linear.
struct ListPanelAnimationOptions {
  bool ScaleMovingItem = true;
  float ScaleAnimationDuration = 0.5f;
  float TranslateAnimationDuration = 0.5f;
  float AutoScrollDuration = 0.4f;
  float PauseDuration = 0.2f;
  float MovingItemZ = -50;
  AnimationCurve ScaleCurve, TranslateCurve, AutoScrollCurve, ListContentTranslateCurve;
};

// A panel that places its own cells: BeginAdding, AddToContent for each in order, EndAdding.
class UIListPanelBase : public UIScrollablePanel {
 public:
  static void Describe(TypeBuilder<UIListPanelBase>& type);

  // Destroys the cells that it had.
  void BeginAdding();
  virtual void AddToContent(const Ref<UIElement>& element) = 0;
  void EndAdding();

  // These bring the cell as near to the middle as the bounds allow, and throw IndexError when there is none.
  void SetScrollToItem(int index);
  Routine AnimateScrollToItem(int index, float duration, AnimationCurve curve);

  // Lifts a cell out of a list that runs downwards, closes the gap, and drops it at another place.
  Routine AnimateCellToPosition(int from, int to, ListPanelAnimationOptions options);
  Routine AnimateCellToPosition(int from, int to, float scaleAnimationDuration, float translationAnimationDuration,
                                AnimationCurve scaleCurve, AnimationCurve translateCurve);
  // For as long as cells move while the list does not.
  Routine ForceUpdateCellVisibility(float duration);

  float cellZPosition = 0;
  float paddingAmount = 0;  // between cells

 protected:
  // Puts it below the scroll root, on the panel's layer.
  void Adopt(UIElement& cell);

  Vec2 cursor;  // where the next cell goes

 private:
  bool HasCell(int index) { return index >= 0 && index < ScrollRoot().ChildCount(); }
  Vec2 OffsetOfItem(int index);
  Routine ShiftCells(int first, int end, float rise, ListPanelAnimationOptions options);
};

// Cells one after another, stretched across the list. Running downwards, they must be of one height.
class UIListPanel : public UIListPanelBase {
 public:
  void AddToContent(const Ref<UIElement>& element) override;
};

// A vertical list for cells of any height.
class UIVerticalListVariableHeightItems : public UIListPanelBase {
 public:
  void AddToContent(const Ref<UIElement>& element) override { AddToContent(element, true); }
  // Without `doLayout` the cell keeps its width.
  void AddToContent(const Ref<UIElement>& element, bool doLayout);
};

// Equal cells in rows and columns. Adding only collects them; ArrangeItems places them.
class UIGridPanel : public UIListPanelBase {
 public:
  static void Describe(TypeBuilder<UIGridPanel>& type);

  void AddToContent(const Ref<UIElement>& element) override { items.push_back(element); }
  void AddToContent(std::span<const Ref<UIElement>> elements);
  void ArrangeItems();
  void DestroyAllContent() override;

  // How many fill the panel. With 0 rows, a vertical grid's cells have the shape of the first.
  int showNumColumns = 1, showNumRows = 0;
  float paddingX = 0, paddingY = 0;

 private:
  Vec2 CellSize() const;

  std::vector<Ref<UIElement>> items;
};

}  // namespace tobrin::ui
