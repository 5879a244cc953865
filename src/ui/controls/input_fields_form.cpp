/*
 * Passes text between a set of input fields and one keyboard, and runs the validators and
 * sanitizers found on each field's object. Selecting a field opens the keyboard with its text, and
 * what is typed comes back to currentSelected. Values are read from the labels themselves, so
 * there is no second copy to keep in step.
 */
#include "ui/controls/input_fields_form.h"

#include <algorithm>

#include "ui/controls/keyboard_handler.h"

namespace tobrin::ui {
namespace {

void Sanitize(const Ref<InputField>& field) {
  for (const auto& sanitizer : field->Owner().GetComponents<InputSanitizer>()) sanitizer->Sanitize();
}

bool IsValid(const Ref<InputField>& field) {
  // A field without validators is valid.
  return std::ranges::all_of(field->Owner().GetComponents<InputValidator>(), &InputValidator::IsValid);
}

}  // namespace

void InputFieldsForm::Describe(TypeBuilder<InputFieldsForm>& type) {
  type.Base<Component>().Field("fields", &InputFieldsForm::fields);
}

InputFieldsForm::Values InputFieldsForm::GetValues() const {
  Values values;
  // An untouched field gives its placeholder, since that is what its label shows.
  for (const Ref<InputField>& field : fields) values.Set(field->Id, field->Text());
  return values;
}

void InputFieldsForm::SetFieldValues(const Values& values) {
  for (const Ref<InputField>& field : fields) {
    // Fields without a value keep their text, and values without a field are passed over.
    if (const std::string* value = values.Find(field->Id)) field->SetText(*value);
  }
}

bool InputFieldsForm::IsInputValid() {
  // A pass of its own, because all_of stops at the first invalid field and would leave those after
  // it unsanitized.
  std::ranges::for_each(fields, Sanitize);
  return std::ranges::all_of(fields, IsValid);
}

bool InputFieldsForm::IsInputValid(std::string_view id) {
  const auto field = std::ranges::find(fields, id, &InputField::Id);
  if (field == fields.end()) return false;
  Sanitize(*field);
  return IsValid(*field);
}

// Does not sanitize, so call IsInputValid first to have the complaints fit the cleaned text. Empty
// if there are none.
std::string InputFieldsForm::GetErrorMessage() const {
  std::string message;
  for (const Ref<InputField>& field : fields) {
    for (const auto& validator : field->Owner().GetComponents<InputValidator>()) {
      if (!validator->IsValid()) message += validator->GetErrorMessage() + '\n';
    }
  }
  return message;
}

void InputFieldsForm::OnFirstFrame() {
  for (const Ref<InputField>& field : fields) field->Selected.Add(this, &InputFieldsForm::OnFieldSelected);
  KeyboardHandler& keyboard = *Owner().GetOrAddComponent<KeyboardHandler>();
  keyboard.Multiline = false;
  keyboard.Input.Add(this, &InputFieldsForm::OnKeyboardInput);
  // Cancelling keeps what was typed up to then.
  keyboard.Cancelled.Add(this, &InputFieldsForm::OnKeyboardInput);
  keyboard.Done.Add(this, [this](const std::string& text) { Submit.Raise(text); });
}

void InputFieldsForm::OnFieldSelected(InputField& field) {
  // Comes before Select, so that choosing the same empty field again restores its placeholder and
  // then clears it.
  if (currentSelected) currentSelected->Deselect();
  currentSelected = field;
  field.Select();
  KeyboardHandler& keyboard = *GetComponent<KeyboardHandler>();
  // Set before Show, which reads it. The text is also read after Select, so the keyboard doesn't
  // open with the placeholder in it.
  keyboard.CharacterLimit = field.characterLimit;
  keyboard.Show(field.Text());
  Selected.Raise();
}

void InputFieldsForm::OnKeyboardInput(const std::string& text) {
  // The keyboard reports its text each frame, changed or not; this keeps InputChanged from being
  // raised for the same text.
  if (!currentSelected || currentSelected->Text() == text) return;
  currentSelected->SetText(text);
  InputChanged.Raise(text);
}

}  // namespace tobrin::ui
