/*
 * Serves a long list with a small pool of cells. InitializeList makes the cells and parks them;
 * then each OnUpdate takes back cells whose rows have left the wanted range and gives them to rows
 * that have entered it. A cell waits in pool or stands in activeCells with its row, and Recycle
 * and Show carry it from one to the other.
 */
#include "ui/scrolling/ui_virtual_list_panel.h"

#include "engine/assets/template.h"

namespace tobrin::ui {
namespace {

// Relative to the scroll root, so below the content, which starts at the root and goes up.
const Vec3 kOutOfSight{0, -5000, 0};

}  // namespace

void UIVirtualListPanel::Describe(TypeBuilder<UIVirtualListPanel>& type) {
  type.Base<UIListPanel>()
      .Field("numberOfCellsInPool", &UIVirtualListPanel::numberOfCellsInPool)
      .Field("numberOfPreparedCells", &UIVirtualListPanel::numberOfPreparedCells);
}

void UIVirtualListPanel::InitializeList(const Template& cellTemplate, int totalNumberOfCells,
                                        Ref<IVirtualListDataProvider> provider) {
  cellHeight = GetElementSize(cellTemplate.Prototype()).y;
  // WantedRows divides by the height, so this is refused before any cell is made.
  if (cellHeight <= 0) throw ArgumentError("The cell '" + cellTemplate.name + "' of a virtual list needs a height.");
  totalCells = std::max(totalNumberOfCells, 0);
  dataProvider = std::move(provider);

  scrollAxis = ScrollAxis::Vertical;
  BeginAdding();
  for (int count = std::min(numberOfCellsInPool, totalCells); count > 0; --count) {
    const Ref<UIElement> cell = cellTemplate.Instantiate<UIElement>(ScrollRoot());
    AddToContent(cell);
    Recycle(cell);
  }
  TotalContentSize = {Size().x, cellHeight * totalCells};
  SetScroll({});
}

void UIVirtualListPanel::DestroyAllContent() {
  UIListPanel::DestroyAllContent();
  activeCells.clear();
  pool.clear();
}

void UIVirtualListPanel::OnDisable() {
  UIListPanel::OnDisable();
  for (const Cell& cell : std::exchange(activeCells, {})) Recycle(cell.element);
  pool.clear();
}

void UIVirtualListPanel::OnUpdate() {
  UIListPanel::OnUpdate();
  if (!dataProvider) return;
  const CellRange rows = WantedRows();
  std::erase_if(activeCells, [&](const Cell& cell) {
    if (!rows.Contains(cell.index)) Recycle(cell.element);
    return !rows.Contains(cell.index);
  });
  // Taken after the recycling, whose cells can serve the new rows at once; a smaller pool after
  // the loop means that some row was shown.
  const size_t freeCells = pool.size();
  for (int row = rows.topIndex; row < rows.bottomIndex && !pool.empty(); ++row) {
    if (std::ranges::find(activeCells, row, &Cell::index) == activeCells.end()) Show(row);
  }
  if (pool.size() != freeCells) UpdateCellVisibility();
}

// Heights count up from the root, rows down from the top. With 100 rows of 50, a window 400 high
// and the root at y -2000, the window spans 1800 to 2200: rows 56 to 63, or 51 to 68 with 5
// prepared. bottomIndex is one past the last.
UIVirtualListPanel::CellRange UIVirtualListPanel::WantedRows() {
  const float middle = -ScrollRoot().LocalPosition().y;
  const auto rowAt = [this](float y) { return totalCells - std::clamp(RoundToInt(y / cellHeight), 0, totalCells); };
  return {std::max(rowAt(middle + UpperRight().y) - numberOfPreparedCells, 0),
          std::min(rowAt(middle - UpperRight().y) + numberOfPreparedCells, totalCells)};
}

void UIVirtualListPanel::Recycle(const Ref<UIElement>& cell) {
  cell->Owner().SetLocalPosition(kOutOfSight);
  pool.push_back(cell);
}

void UIVirtualListPanel::Show(int row) {
  const Ref<UIElement> cell = pool.back();
  pool.pop_back();
  activeCells.push_back({row, cell});
  cell->Owner().SetLocalPosition({TotalContentSize.x / 2, cellHeight * (totalCells - row - 0.5f), cellZPosition});
  dataProvider->FillCellWithData(row, cell->Owner());
}

}  // namespace tobrin::ui
