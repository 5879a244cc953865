/*
 * Enters the six concrete layouts and their base `UILayout` in a type registry with a single call.
 */
#include "ui/layouts/types.h"

#include "ui/layouts/box_layouts.h"
#include "ui/layouts/flow_layouts.h"
#include "ui/layouts/ui_layout.h"

namespace tobrin::ui {

void RegisterLayoutTypes(TypeRegistry& types) {
  types.Add<UIAspectLayout, UIGridLayout, UIVerticalLayout, UIContentFitter, UIFlowLayout, UIAdvancedFlowLayout,
            UILayout>();
}

}  // namespace tobrin::ui
