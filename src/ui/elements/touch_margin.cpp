/*
 * Describes `margin`, which UIElement::FitCollider adds around the element's collider.
 */
#include "ui/elements/touch_margin.h"

#include "base/type_builder.h"

namespace tobrin::ui {

void TouchMargin::Describe(TypeBuilder<TouchMargin>& type) {
  type.Base<Component>().Field("margin", &TouchMargin::margin);
}

}  // namespace tobrin::ui
