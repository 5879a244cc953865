#pragma once

#include <optional>
#include <string>

#include "base/event.h"
#include "engine/scene/component.h"

namespace tobrin::ui {

class UILabel;

// A label that a form lets the player edit. A button calls its handler "OnSelected".
class InputField : public Component {
 public:
  static void Describe(TypeBuilder<InputField>& type);

  // The one given, or else its object's.
  UILabel& Label();
  // The placeholder: what the label showed when it was first looked at.
  const std::string& DefaultValue();

  const std::string& Text();
  // Cut to the character limit.
  void SetText(std::string_view text);

  // These take the placeholder away, and put it back if nothing was entered.
  void Select();
  void Deselect();

  std::string Id;           // its key in the form
  int characterLimit = -1;  // none unless above 0
  Event<InputField&> Selected;

 private:
  void OnSelected() { Selected.Raise(*this); }

  Ref<UILabel> label;
  std::optional<std::string> defaultValue;
};

// A component beside an input field that works on its text.
class InputFieldAccessorBase : public Component {
 protected:
  InputField& Field() const { return *GetComponent<InputField>(); }
  // Without the white space around it.
  std::string GetInput() const;
};

class InputValidator : public InputFieldAccessorBase {
 public:
  virtual bool IsValid() const { return true; }
  virtual std::string GetErrorMessage() const { return ""; }
};

class InputDefaultOrEmptyValidator : public InputValidator {
 public:
  bool IsValid() const override;
  std::string GetErrorMessage() const override;
};

class InputEmailValidator : public InputValidator {
 public:
  bool IsValid() const override;
  std::string GetErrorMessage() const override;
};

class InputSanitizer : public InputFieldAccessorBase {
 public:
  virtual void Sanitize() {}
};

class InputEmojiSanitizer : public InputSanitizer {
 public:
  void Sanitize() override;
};

}  // namespace tobrin::ui
