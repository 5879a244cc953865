/*
 * Adds UICamera, the input component, to the type registry.
 */
#include "ui/input/types.h"

#include "ui/input/ui_camera.h"

namespace tobrin::ui {

void RegisterUiInputTypes(TypeRegistry& types) { types.Add<UICamera>(); }

}  // namespace tobrin::ui
