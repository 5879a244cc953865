/*
 * Makes a horizontal list come to rest on a slot. Each frame the base class moves the list, then
 * ScrollLogic reads the slot in the middle; while the list is dragged or moving, that slot becomes
 * the target, and once it is slow enough Settle eases the offset onto the target.
 */
#include "ui/scrolling/ui_picker_panel.h"

#include "engine/scene/time.h"

namespace tobrin::ui {
namespace {

constexpr float kFastestSnap = 10;      // units a frame
constexpr float kArrivedShare = 0.02f;  // of the panel's width

}  // namespace

void UIPickerPanel::Describe(TypeBuilder<UIPickerPanel>& type) {
  type.Base<UIListPanel>().Field("snapSize", &UIPickerPanel::snapSize).Field("snapSpeed", &UIPickerPanel::snapSpeed);
}

void UIPickerPanel::SetSnapIndex(int index, bool animation) {
  currentSnapIndex = targetIndex = ClampedToSlots(index);
  speed = {};
  if (animation) return;
  SetActualScrollOffset({IndexToOffset(), ActualScrollOffset().y});
  UpdateCellVisibility();
}

void UIPickerPanel::OnPress(bool pressed) {
  // Comes before the base call, whose StopMoving clears the speed that is read here.
  if (pressed && Snaps() && glm::length(speed) > 0.01f) currentSnapIndex = targetIndex = SlotInTheMiddle();
  UIListPanel::OnPress(pressed);
}

void UIPickerPanel::ScrollLogic(Vec2& next, Edges edges) {
  UIListPanel::ScrollLogic(next, edges);
  if (!Snaps()) return;
  const int previous = std::exchange(currentSnapIndex, SlotInTheMiddle());
  if (IsDragging() || speed.x != 0) targetIndex = currentSnapIndex;
  if (!IsDragging() && std::abs(speed.x) < kFastestSnap) Settle(next.x);
  if (currentSnapIndex != previous) IndexChanged.Raise(currentSnapIndex);
}

int UIPickerPanel::ClampedToSlots(int index) const {
  // Content of 300 with slots of 100 gives 3, so index 5 becomes 2.
  const int slots = snapSize > 0 ? RoundToInt(TotalContentSize.x / snapSize) : 0;
  return std::clamp(index, 0, std::max(slots - 1, 0));
}

void UIPickerPanel::Settle(float& offsetX) {
  speed.x = 0;
  const float target = OffsetOfSlot(ClampedToSlots(targetIndex));
  // A panel 500 wide snaps over the last 10 units.
  const bool arrived = std::abs(target - offsetX) <= Size().x * kArrivedShare;
  offsetX = arrived ? target : Lerp(offsetX, target, Time::DeltaTime() * snapSpeed);
}

}  // namespace tobrin::ui
