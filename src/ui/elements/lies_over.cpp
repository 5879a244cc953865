/*
 * Describes the optional `over` reference and answers with the parent object while it is empty.
 */
#include "ui/elements/lies_over.h"

#include "base/type_builder.h"

namespace tobrin::ui {

void LiesOver::Describe(TypeBuilder<LiesOver>& type) {
  type.Base<Component>().Field("over", &LiesOver::over, MayBeEmpty());
}

const SceneObject* LiesOver::Under() const { return over ? over.Get() : Owner().Parent(); }

}  // namespace tobrin::ui
