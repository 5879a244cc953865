/*
 * Binds the private fields of both label helpers to names for the type builder; neither class
 * assigns them itself, so label and styles come from outside.
 */
#include "ui/text/label_helpers.h"

namespace tobrin::ui {

void LabelText::Describe(TypeBuilder<LabelText>& type) { type.Base<Component>().Field("label", &LabelText::label); }

void FontStyleStateHandler::Describe(TypeBuilder<FontStyleStateHandler>& type) {
  type.Base<Component>()
      .Field("activeState", &FontStyleStateHandler::activeState)
      .Field("inactiveState", &FontStyleStateHandler::inactiveState)
      .Field("isInitiallyActive", &FontStyleStateHandler::isInitiallyActive);
}

}  // namespace tobrin::ui
