#include "ui/controls/types.h"

#include "ui/controls/indicators.h"
#include "ui/controls/keyboard_handler.h"
#include "ui/controls/ui_button.h"

namespace tobrin::ui {

void RegisterControlTypes(TypeRegistry& types) {
  types.Add<SpriteStateHandler, CheckBox, UIProgressBar, KeyboardHandler, UIButton>();
  // TODO(ui-text): once UILabel links, add AnimatedButton, InputField, InputFieldsForm, the validators and the
  // sanitizer.
}

}  // namespace tobrin::ui
