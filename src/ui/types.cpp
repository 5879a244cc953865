/*
 * Fills one registry with the interface's types: the platform's registration runs first, then two
 * modules are begun, and after them each subfolder of the interface adds its own types in the
 * fixed order of the calls.
 */
#include "ui/types.h"

#include "platform/types.h"
#include "ui/controls/types.h"
#include "ui/elements/types.h"
#include "ui/input/types.h"
#include "ui/layouts/types.h"
#include "ui/scrolling/types.h"
#include "ui/settings/types.h"
#include "ui/sprites/types.h"
#include "ui/text/types.h"
#include "ui/widgets/types.h"

namespace tobrin::ui {

void RegisterUiTypes(TypeRegistry& types) {
  RegisterPlatformTypes(types);
  types.BeginModule("com.quorvelgames.ui");
  types.BeginModule("Framework.UI");
  RegisterUiSettingsTypes(types);
  RegisterElementTypes(types);
  RegisterWidgetTypes(types);
  RegisterSpriteTypes(types);
  RegisterUiTextTypes(types);
  RegisterUiInputTypes(types);
  RegisterControlTypes(types);
  RegisterLayoutTypes(types);
  RegisterScrollingTypes(types);
}

}  // namespace tobrin::ui
