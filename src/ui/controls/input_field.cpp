/*
 * Keeps a label's text as a form field's value, with the label's first text as the placeholder.
 * Both reads and writes go through Label(), which records that placeholder before anything can
 * replace it. The validators and the sanitizer reach the field through the component beside them
 * and hold no state of their own.
 */
#include "ui/controls/input_field.h"

#include "base/text.h"
#include "core/collections/string_extensions.h"
#include "ui/common/ui_host.h"
#include "ui/text/ui_label.h"

namespace tobrin::ui {

void InputField::Describe(TypeBuilder<InputField>& type) {
  type.Base<Component>()
      .Field("id", &InputField::Id)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("label", &InputField::label, MayBeEmpty())
      .Handler("OnSelected", &InputField::OnSelected);
}

UILabel& InputField::Label() {
  if (!label) label = GetComponent<UILabel>();
  // An optional rather than a test for empty text, so that an empty placeholder is also recorded
  // just once.
  if (!defaultValue) defaultValue = label->Text();
  return *label;
}

const std::string& InputField::DefaultValue() {
  // Called for its side effect: it fills defaultValue.
  Label();
  return *defaultValue;
}

const std::string& InputField::Text() { return Label().Text(); }

void InputField::SetText(std::string_view text) {
  Label().SetText(characterLimit > 0 ? CutText(text, characterLimit, "") : std::string(text));
}

void InputField::Select() {
  if (Text() == DefaultValue()) Label().SetText("");
}

// Goes past SetText and its limit: a placeholder cut short would no longer equal DefaultValue(),
// and Select would not clear it.
void InputField::Deselect() {
  if (Text().empty()) Label().SetText(DefaultValue());
}

std::string InputFieldAccessorBase::GetInput() const { return Trim(Field().Text()); }

bool InputDefaultOrEmptyValidator::IsValid() const {
  // Both sides are trimmed, or a placeholder that ends in a space would count as an entry.
  return !GetInput().empty() && GetInput() != Trim(Field().DefaultValue());
}

std::string InputDefaultOrEmptyValidator::GetErrorMessage() const {
  return Field().DefaultValue() + UIHost::Localize(" cannot be empty");
}

// An empty field fails as well, since it holds neither character.
bool InputEmailValidator::IsValid() const { return Contains(GetInput(), "@") && Contains(GetInput(), "."); }

std::string InputEmailValidator::GetErrorMessage() const {
  return "'" + GetInput() + "' " + UIHost::Localize("Is not a valid email address");
}

// What is written back is trimmed as well as free of emojis, and SetText applies the limit again.
void InputEmojiSanitizer::Sanitize() {
  // The placeholder stays whole: cut to the limit, it would pass for something that was entered.
  if (Field().Text() != Field().DefaultValue()) Field().SetText(StringUtils::StripEmojis(GetInput()));
}

}  // namespace tobrin::ui
