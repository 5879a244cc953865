/*
 * Describes a pure marker: it has no fields or behaviour.
 */
#include "ui/elements/stands_outside.h"

#include "base/type_builder.h"

namespace tobrin::ui {

void StandsOutside::Describe(TypeBuilder<StandsOutside>& type) { type.Base<Component>(); }

}  // namespace tobrin::ui
