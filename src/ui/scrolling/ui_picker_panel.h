#pragma once

#include "ui/scrolling/list_panels.h"

namespace tobrin::ui {

// A horizontal list that comes to rest with one of its slots in the middle.
class UIPickerPanel : public UIListPanel {
 public:
  static void Describe(TypeBuilder<UIPickerPanel>& type);

  int SnapIndex() const { return currentSnapIndex; }
  // Clamped to the slots that there are.
  void SetSnapIndex(int index, bool animation = true);
  float IndexToOffset() const { return OffsetOfSlot(currentSnapIndex); }

  int snapSpeed = 20;
  float snapSize = 0;  // the width of a slot

  Event<int> IndexChanged;

 protected:
  void OnPress(bool pressed) override;
  Rect GetOffsetBoundaries() const override { return {OffsetOfSlot(0), 0, snapSize, 0}; }
  void ScrollLogic(Vec2& next, Edges edges) override;

 private:
  bool Snaps() const { return scrollAxis == ScrollAxis::Horizontal && snapSize > 0; }
  float OffsetOfSlot(int index) const { return -snapSize * (index + 0.5f); }
  int ClampedToSlots(int index) const;
  int SlotInTheMiddle() const { return ClampedToSlots(FloorToInt(-ActualScrollOffset().x / snapSize)); }
  void Settle(float& offsetX);

  int currentSnapIndex = 0;
  int targetIndex = 0;
};

}  // namespace tobrin::ui
