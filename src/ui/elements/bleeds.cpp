/*
 * Describes a marker component that has no fields of its own.
 */
#include "ui/elements/bleeds.h"

#include "base/type_builder.h"

namespace tobrin::ui {

void Bleeds::Describe(TypeBuilder<Bleeds>& type) { type.Base<Component>(); }

}  // namespace tobrin::ui
