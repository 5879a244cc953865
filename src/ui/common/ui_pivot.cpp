/*
 * Gives the type system the names of the layout enums' values, each spelled like its enumerator.
 */
#include "ui/common/ui_pivot.h"

#include "base/type_builder.h"

namespace tobrin::ui {

void Describe(TypeBuilder<UIPivot>& type) {
  using enum UIPivot;
  // Each name is tied to its enumerator, so the order of this table carries no meaning. The order
  // in the enum does: GetAlignment and GetVAlignment calculate with it.
  type.Values({{"TopLeft", TopLeft},
               {"Top", Top},
               {"TopRight", TopRight},
               {"Left", Left},
               {"Center", Center},
               {"Right", Right},
               {"BottomLeft", BottomLeft},
               {"Bottom", Bottom},
               {"BottomRight", BottomRight}});
}

void Describe(TypeBuilder<Alignment>& type) {
  type.Values({{"Left", Alignment::Left}, {"Center", Alignment::Center}, {"Right", Alignment::Right}});
}

void Describe(TypeBuilder<VAlignment>& type) {
  type.Values({{"Top", VAlignment::Top}, {"Center", VAlignment::Center}, {"Bottom", VAlignment::Bottom}});
}

void Describe(TypeBuilder<AspectCorrection>& type) {
  type.Values({{"Fit", AspectCorrection::Fit}, {"Fill", AspectCorrection::Fill}});
}

}  // namespace tobrin::ui
