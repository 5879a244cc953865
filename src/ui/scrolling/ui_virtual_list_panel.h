#pragma once

#include <vector>

#include "ui/scrolling/list_panels.h"

namespace tobrin::engine {
class Template;
}

namespace tobrin::ui {

class IVirtualListDataProvider {
 public:
  virtual ~IVirtualListDataProvider() = default;
  virtual void FillCellWithData(int index, SceneObject& cell) = 0;
};

// Shows any number of equal rows, the first at the top, with a few cells that it refills as they scroll by.
class UIVirtualListPanel : public UIListPanel {
 public:
  static void Describe(TypeBuilder<UIVirtualListPanel>& type);

  // Starts at the last row. A list that has been disabled must be initialised again.
  void InitializeList(const Template& cellTemplate, int totalNumberOfCells, Ref<IVirtualListDataProvider> provider);
  void DestroyAllContent() override;

  int numberOfCellsInPool = 30;
  int numberOfPreparedCells = 5;  // rows that are kept filled beyond each edge

 protected:
  void OnDisable() override;
  void OnUpdate() override;

 private:
  struct Cell {
    int index;
    Ref<UIElement> element;
  };
  struct CellRange {
    bool Contains(int row) const { return row >= topIndex && row < bottomIndex; }

    int topIndex, bottomIndex;
  };

  CellRange WantedRows();
  void Recycle(const Ref<UIElement>& cell);
  void Show(int row);

  int totalCells = 0;
  float cellHeight = 0;
  Ref<IVirtualListDataProvider> dataProvider;
  std::vector<Cell> activeCells;
  std::vector<Ref<UIElement>> pool;
};

}  // namespace tobrin::ui
