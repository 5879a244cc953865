/*
 * Adds the project settings to the type registry it is given.
 */
#include "ui/common/types.h"

#include "ui/common/ui_project_settings.h"

namespace tobrin::ui {

void RegisterUiCommonTypes(TypeRegistry& types) { types.Add<UIProjectSettings>(); }

}  // namespace tobrin::ui
