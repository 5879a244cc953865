/*
 * Adds this folder's components to the type registry. The shared bases InputValidator and
 * InputSanitizer are not listed, only the classes derived from them.
 */
#include "ui/controls/types.h"

#include "ui/controls/animated_button.h"
#include "ui/controls/indicators.h"
#include "ui/controls/input_fields_form.h"
#include "ui/controls/keyboard_handler.h"
#include "ui/controls/ui_button.h"

namespace tobrin::ui {

void RegisterControlTypes(TypeRegistry& types) {
  types.Add<SpriteStateHandler, CheckBox, UIProgressBar, KeyboardHandler, UIButton, AnimatedButton>();
  types.Add<InputField, InputFieldsForm, InputDefaultOrEmptyValidator, InputEmailValidator, InputEmojiSanitizer>();
}

}  // namespace tobrin::ui
