#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/event.h"
#include "engine/input/screen_keyboard.h"
#include "engine/scene/component.h"

namespace tobrin::ui {

// Opens the on-screen keyboard and reports what is typed. A touch anywhere else closes it, which counts as cancelling.
class KeyboardHandler : public Component {
 public:
  static void Describe(TypeBuilder<KeyboardHandler>& type);

  void Show(std::string input);
  void Hide();
  void HideKeyboardOnInput();
  const std::string& GetInput() const { return inputText; }
  // Takes this frame's typing straight from the keys, for use without the on-screen keyboard.
  void HandleHardwareKeyboard();

  // Both take effect at the next Show. A limit that is not above 0 is none.
  bool Multiline = true;
  int CharacterLimit = 0;

  // Input comes each frame while the keyboard is open, and then one of the other two, once.
  Event<const std::string&> Input, Done, Cancelled;

 private:
  void OnDisable() override { Hide(); }
  void OnUpdate() override;

  std::string inputText;
  std::shared_ptr<ScreenKeyboard> keyboard;  // until its end has been reported
  int64_t shownAtFrame = 0;
};

}  // namespace tobrin::ui
