/*
 * Fills scrolling lists and grids, and animates a cell's move to another place in its list. A list
 * is filled between `BeginAdding`, which empties it and resets the cursor, and `EndAdding`, which
 * measures the content and sets the first scroll; each `AddToContent` between them places a cell
 * at the cursor and advances it. The grid only collects its items until `ArrangeItems` places them
 * all. An item's index is its child index under the scroll root, so the animations depend on the
 * order of those children.
 */
#include "ui/scrolling/list_panels.h"

#include <fmt/format.h>

#include "boot/fibers/fiber_animation.h"
#include "boot/fibers/fiber_helper.h"
#include "engine/scene/time.h"
#include "ui/common/ui_utility.h"

namespace tobrin::ui {
namespace {

constexpr UIAutoSizing kStretchAcross = UIAutoSizing::LeftAnchor | UIAutoSizing::RightAnchor;
constexpr float kLiftedGrowth = 0.2f;

}  // namespace

void UIListPanelBase::Describe(TypeBuilder<UIListPanelBase>& type) {
  type.Base<UIScrollablePanel>()
      .Field("cellZPosition", &UIListPanelBase::cellZPosition)
      .Field("paddingAmount", &UIListPanelBase::paddingAmount);
}

void UIListPanelBase::BeginAdding() {
  // The cursor advances along a single axis; with `Both`, `UIListPanel` would not advance it at
  // all and would pile up its cells.
  if (scrollAxis == ScrollAxis::Both) scrollAxis = ScrollAxis::Vertical;
  DestroyAllContent();
  cursor = {};
}

void UIListPanelBase::EndAdding() {
  CalculateContentSize();
  SetScroll(startFromTop ? -TotalContentSize : Vec2());
}

void UIListPanelBase::SetScrollToItem(int index) { SetScroll(OffsetOfItem(index)); }

Routine UIListPanelBase::AnimateScrollToItem(int index, float duration, AnimationCurve curve) {
  SetScrollAnimated(OffsetOfItem(index), duration, std::move(curve));
  co_yield WaitForScrollAnimation();
}

Routine UIListPanelBase::AnimateCellToPosition(int from, int to, ListPanelAnimationOptions options) {
  if (!HasCell(from) || !HasCell(to)) {
    throw IndexError(fmt::format("Trying to animate a cell that doesn't exist. From: {} to: {}", from, to));
  }
  const Ref<SceneObject> cell = ScrollRoot().Child(from), target = ScrollRoot().Child(to);
  // Read before `ShiftCells` moves the target away from this place.
  const Vec3 destination = target->LocalPosition();
  const auto scaleTo = [&](Vec3 scale) {
    return FiberAnimation::ScaleTransform(cell, cell->LocalScale(), scale, options.ScaleCurve,
                                          options.ScaleAnimationDuration);
  };

  if (!cell->IsActiveSelf()) co_yield AnimateScrollToItem(from, options.AutoScrollDuration, options.AutoScrollCurve);
  // Asked only after the scroll above, which may have changed what is in sight.
  const bool targetIsOutOfSight = !target->IsActiveSelf();
  cell->SetParent(Owner(), Keep::Local);
  // The cell keeps its local numbers under the new parent, so the scroll root's offset is added to
  // leave it where it was on screen.
  cell->SetLocalPosition({Vec2(cell->LocalPosition() + ScrollRoot().LocalPosition()), options.MovingItemZ});
  if (options.ScaleMovingItem) {
    co_yield scaleTo(cell->LocalScale() + kLiftedGrowth);
    co_yield FiberHelper::Wait(options.PauseDuration);
  }

  const float pitch = GetElementSize(*cell).y + paddingAmount;
  // With the cell taken out, later children have moved down one index. From 1 to 3, the former
  // cells 2 and 3 are now 1 and 2; from 3 to 1, cells 1 and 2 kept their indices. Either way the
  // range from 1 up to but not including 3 covers those that make way.
  co_yield ShiftCells(std::min(from, to), std::max(from, to), from < to ? pitch : -pitch, options);
  co_yield FiberHelper::Wait(options.PauseDuration);
  // Scrolls to the cell before the gap, because `to` itself may be past the end now: of 5 cells,
  // moving one to index 4 leaves only 0 to 3.
  if (const int above = std::max(to - 1, 0); targetIsOutOfSight && HasCell(above)) {
    co_yield AnimateScrollToItem(above, options.AutoScrollDuration, options.AutoScrollCurve);
  }

  // Adds the scroll root's position anew, since the scroll above may have moved it.
  const Vec3 overGap(Vec2(destination + ScrollRoot().LocalPosition()), options.MovingItemZ);
  co_yield FiberAnimation::MoveLocalTransform(cell, cell->LocalPosition(), overGap, options.TranslateCurve,
                                              options.TranslateAnimationDuration);
  co_yield FiberHelper::Wait(options.PauseDuration);

  // The cell may have been destroyed during the waits.
  if (!cell) co_return;
  cell->SetParent(ScrollRoot(), Keep::Local);
  cell->SetSiblingIndex(to);
  // Stays at the moving depth until it has shrunk back, and only then takes the depth of the list.
  cell->SetLocalPosition({Vec2(destination), options.MovingItemZ});
  if (options.ScaleMovingItem) co_yield scaleTo(Vec3(1));
  if (cell) cell->SetLocalPosition(destination);
}

Routine UIListPanelBase::AnimateCellToPosition(int from, int to, float scaleAnimationDuration,
                                               float translationAnimationDuration, AnimationCurve scaleCurve,
                                               AnimationCurve translateCurve) {
  return AnimateCellToPosition(from, to,
                               {.ScaleAnimationDuration = scaleAnimationDuration,
                                .TranslateAnimationDuration = translationAnimationDuration,
                                .ScaleCurve = std::move(scaleCurve),
                                .TranslateCurve = std::move(translateCurve)});
}

Routine UIListPanelBase::ForceUpdateCellVisibility(float duration) {
  for (; duration > 0; duration -= Time::DeltaTime()) {
    UpdateCellVisibility();
    co_yield kNextFrame;
  }
}

void UIListPanelBase::Adopt(UIElement& cell) {
  cell.Owner().SetParent(ScrollRoot(), Keep::Local);
  cell.Owner().SetLayerRecursively(Owner().Layer());
}

Vec2 UIListPanelBase::OffsetOfItem(int index) {
  if (!HasCell(index)) throw IndexError(fmt::format("Trying to scroll to a cell that doesn't exist. Index: {}", index));
  // Scrolling moves the root against the item: one at y -300 needs an offset of 300.
  return -ScrollRoot().Child(index).LocalPosition();
}

Routine UIListPanelBase::ShiftCells(int first, int end, float rise, ListPanelAnimationOptions options) {
  std::vector<Routine> moves;
  for (int index = first; index < end && HasCell(index); ++index) {
    SceneObject& cell = ScrollRoot().Child(index);
    moves.push_back(
        FiberAnimation::MoveLocalTransform(cell, cell.LocalPosition(), cell.LocalPosition() + Vec3(0, rise, 0),
                                           options.ListContentTranslateCurve, options.TranslateAnimationDuration));
  }
  // Runs beside the moves, because the cells change place here without a scroll.
  moves.push_back(ForceUpdateCellVisibility(options.TranslateAnimationDuration));
  co_yield FiberHelper::RunParallel(std::move(moves));
  // Covers the final positions, and is the only update when the duration is 0.
  UpdateCellVisibility();
}

void UIListPanel::AddToContent(const Ref<UIElement>& element) {
  Adopt(*element);
  element->autoSizing = kStretchAcross;
  Vec2 size = element->Size();
  if (scrollAxis == ScrollAxis::Vertical) size.x = Size().x;
  if (scrollAxis == ScrollAxis::Horizontal) size.y = Size().y;
  element->Owner().SetLocalPosition({cursor + size / 2.f, cellZPosition});
  element->SetSizeAndDoLayout(size);

  // Takes the size again after the layout, so the step follows what the cell ended up with.
  const Vec2 step = element->Size() + paddingAmount;
  if (scrollAxis == ScrollAxis::Vertical) cursor.y += startFromTop ? -step.y : step.y;
  if (scrollAxis == ScrollAxis::Horizontal) cursor.x += step.x;
}

void UIVerticalListVariableHeightItems::AddToContent(const Ref<UIElement>& element, bool doLayout) {
  Adopt(*element);
  element->autoSizing = kStretchAcross;
  if (doLayout) element->SetSizeAndDoLayout({Size().x, element->Size().y});
  const Vec2 size = element->Size();
  const float direction = startFromTop ? -1 : 1;
  // The centre lies half a height onwards from the cursor, so unequal cells line up: from the top,
  // heights of 40 and 60 with a padding of 10 get centres at -20 and -80.
  element->Owner().SetLocalPosition({size.x / 2, cursor.y + direction * size.y / 2, cellZPosition});
  cursor.y += direction * (size.y + paddingAmount);
}

void UIGridPanel::Describe(TypeBuilder<UIGridPanel>& type) {
  type.Base<UIListPanelBase>()
      .Field("showNumColumns", &UIGridPanel::showNumColumns)
      .Field("showNumRows", &UIGridPanel::showNumRows)
      .Field("paddingX", &UIGridPanel::paddingX)
      .Field("paddingY", &UIGridPanel::paddingY);
}

void UIGridPanel::AddToContent(std::span<const Ref<UIElement>> elements) {
  items.insert(items.end(), elements.begin(), elements.end());
}

void UIGridPanel::ArrangeItems() {
  // `CellSize` may read the first item, so there has to be one.
  if (items.empty()) return;
  const bool byRows = scrollAxis == ScrollAxis::Vertical;
  const int perLine = byRows ? showNumColumns : showNumRows;
  // The columns count even when lines are columns of `showNumRows` cells, because `CellSize`
  // always divides by them.
  if (perLine < 1 || showNumColumns < 1)
    throw InvalidOperationError("The grid " + Owner().Path() + " has no cells to fill.");

  const Vec2 cell = CellSize();
  const Vec2 direction(1, byRows && startFromTop ? -1 : 1);
  for (int index = 0; const Ref<UIElement>& item : items) {
    const auto [line, place] = std::div(index++, perLine);
    const Vec2 slot = byRows ? Vec2(place, line) : Vec2(line, place);
    item->Owner().SetActive(true);
    Adopt(*item);
    item->SetSize(cell);
    item->Owner().SetLocalScale(Vec3(1));
    item->Owner().SetLocalPosition({(cell / 2.f + slot * (cell + Vec2(paddingX, paddingY))) * direction, 0});
  }
  CalculateContentSize();
}

void UIGridPanel::DestroyAllContent() {
  UIListPanelBase::DestroyAllContent();
  items.clear();
}

Vec2 UIGridPanel::CellSize() const {
  const float width = (Size().x - paddingX * (showNumColumns - 1)) / showNumColumns;
  if (showNumRows != 0) return {width, (Size().y - paddingY * (showNumRows - 1)) / showNumRows};
  // Without a row count, the first item's shape sets the height. `ArrangeItems` calls this before
  // it resizes any item.
  const float aspect = Aspect(items.front()->Size());
  return {width, aspect == 0 ? width : width / aspect};
}

}  // namespace tobrin::ui
