#pragma once

#include <string>

#include "ui/controls/keyboard_handler.h"
#include "views/view/ui_view.h"

namespace tobrin::views {

enum class FeedbackKeyboardResult { Entered, Cancelled };

// Asks for one message on the on-screen keyboard, and closes with a FeedbackKeyboardResult.
class FeedbackKeyboardView : public UIView {
 public:
  static void Describe(TypeBuilder<FeedbackKeyboardView>& type);

  Event<const std::string&> MessageEntered;

 protected:
  void OnCreate() override;
  void ViewDidAppear() override { keyboardHandler->Show(""); }

 private:
  void OnDone(const std::string& message);

  Ref<KeyboardHandler> keyboardHandler;
};

}  // namespace tobrin::views
