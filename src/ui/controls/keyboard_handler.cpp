/*
 * Polls the screen keyboard each frame and turns its state into events. Show opens it and Hide
 * only asks it to close; the end is noticed and reported by a later OnUpdate.
 */
#include "ui/controls/keyboard_handler.h"

#include "base/text.h"
#include "engine/input/input.h"
#include "engine/scene/time.h"

namespace tobrin::ui {

void KeyboardHandler::Describe(TypeBuilder<KeyboardHandler>& type) {
  type.Base<Component>()
      .Field("multiline", &KeyboardHandler::Multiline)
      .Field("characterLimit", &KeyboardHandler::CharacterLimit);
}

void KeyboardHandler::Show(std::string input) {
  inputText = std::move(input);
  keyboard = ScreenKeyboard::Open(inputText, Multiline);
  // A limit of -1, the default of an InputField, becomes 0.
  keyboard->characterLimit = std::max(CharacterLimit, 0);
  shownAtFrame = Time::FrameCount();
}

void KeyboardHandler::Hide() {
  if (keyboard && keyboard->Active()) keyboard->Hide();
}

void KeyboardHandler::HideKeyboardOnInput() {
  // The touch that opened it does not count.
  if (engine::Input::GetMouseButtonDown(0) && Time::FrameCount() != shownAtFrame) Hide();
}

void KeyboardHandler::HandleHardwareKeyboard() {
  for (const char32_t typed : ToCodePoints(engine::Input::InputString())) {
    if (typed == '\r' || typed == '\n') {
      Done.Raise(inputText);
    } else if (typed != '\b') {
      inputText += ToUtf8(typed);
    } else if (!inputText.empty()) {
      // Takes off a whole code point, not a byte: "né" is three bytes but two code points, and
      // leaves "n".
      inputText = Substring(inputText, 0, CountCodePoints(inputText) - 1);
    }
    Input.Raise(inputText);
  }
}

void KeyboardHandler::OnUpdate() {
  if (!keyboard) return;
  const std::shared_ptr<ScreenKeyboard> current = keyboard;  // a listener may open another
  inputText = current->text;
  // Cleared before the events are raised, so that a keyboard which a listener opens is not thrown
  // away. That is also why hasEnded is settled here.
  if (!current->Active()) keyboard = nullptr;
  const bool hasEnded = !keyboard;
  Input.Raise(current->text);
  if (hasEnded) (current->status == ScreenKeyboard::Status::Done ? Done : Cancelled).Raise(current->text);
  HideKeyboardOnInput();
}

}  // namespace tobrin::ui
