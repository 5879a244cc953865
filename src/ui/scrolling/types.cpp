/*
 * Adds the scrolling panels, along with the types listed beside them, to the given registry; a
 * type joins by being named in the one call.
 */
#include "ui/scrolling/types.h"

#include "ui/scrolling/cell_stub.h"
#include "ui/scrolling/list_panels.h"
#include "ui/scrolling/ui_picker_panel.h"
#include "ui/scrolling/ui_scrollable_panel.h"
#include "ui/scrolling/ui_virtual_list_panel.h"

namespace tobrin::ui {

void RegisterScrollingTypes(TypeRegistry& types) {
  types.Add<CellEditor, SpawnPool, CellStub, UIListPanelBase, UIGridPanel, UIListPanel,
            UIVerticalListVariableHeightItems, UIPickerPanel, UIScrollablePanel, UIVirtualListPanel>();
}

}  // namespace tobrin::ui
