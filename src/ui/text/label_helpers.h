#pragma once

#include "ui/text/ui_label.h"

namespace tobrin::ui {

// Offers a label's text to code that should not reach for the label itself.
class LabelText : public Component {
 public:
  static void Describe(TypeBuilder<LabelText>& type);

  const std::string& Text() const { return label->Text(); }
  void SetText(std::string_view text) { label->SetText(text); }

 private:
  Ref<UILabel> label;
};

// Switches the label of its object between two styles.
class FontStyleStateHandler : public Component {
 public:
  static void Describe(TypeBuilder<FontStyleStateHandler>& type);

  void SetState(bool isActive) { GetComponent<UILabel>()->SetFontStyle(isActive ? activeState : inactiveState); }

 private:
  void OnCreate() override { SetState(isInitiallyActive); }

  std::shared_ptr<UIFontStyle> activeState, inactiveState;
  bool isInitiallyActive = false;
};

}  // namespace tobrin::ui
