#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/ordered_map.h"
#include "ui/controls/input_field.h"

namespace tobrin::ui {

// Connects its fields to the KeyboardHandler on its object, one line at a time, and checks what they hold.
class InputFieldsForm : public Component {
 public:
  using Values = OrderedMap<std::string, std::string>;

  static void Describe(TypeBuilder<InputFieldsForm>& type);

  // By the fields' ids.
  Values GetValues() const;
  void SetFieldValues(const Values& values);

  // These sanitize first. An id that no field has is not valid.
  bool IsInputValid();
  bool IsInputValid(std::string_view id);
  // A line for each complaint.
  std::string GetErrorMessage() const;

  std::vector<Ref<InputField>> fields;

  Event<> Selected;
  Event<const std::string&> InputChanged, Submit;

 private:
  void OnFirstFrame() override;
  void OnFieldSelected(InputField& field);
  void OnKeyboardInput(const std::string& text);

  Ref<InputField> currentSelected;
};

}  // namespace tobrin::ui
