/*
 * Adds the element components to the type registry in one call; a new one must join the list to be
 * registered along with them.
 */
#include "ui/elements/types.h"

#include "ui/elements/bleeds.h"
#include "ui/elements/child_z_sorter.h"
#include "ui/elements/lies_over.h"
#include "ui/elements/safe_area.h"
#include "ui/elements/stands_outside.h"
#include "ui/elements/touch_margin.h"
#include "ui/elements/ui_element.h"

namespace tobrin::ui {

void RegisterElementTypes(TypeRegistry& types) {
  types.Add<Bleeds, ChildZSorter, LiesOver, StandsOutside, TouchMargin, UISafeAreaElement, ToggleBySafeArea,
            ToggleBySafeAreaParentPivot, UIElement>();
}

}  // namespace tobrin::ui
