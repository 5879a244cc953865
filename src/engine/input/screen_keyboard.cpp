/*
 * Keeps a weak pointer to the keyboard opened last, so its holders alone decide how long it lives.
 * Opening another hides the one before, and typed characters change the text only while the status
 * is Visible.
 */
#include "engine/input/screen_keyboard.h"

#include "base/text.h"

namespace tobrin::engine {
namespace {

std::weak_ptr<ScreenKeyboard> latest;

}  // namespace

std::shared_ptr<ScreenKeyboard> ScreenKeyboard::Open(std::string text, bool multiline) {
  if (const auto previous = Current()) previous->Hide();
  auto keyboard = std::make_shared<ScreenKeyboard>();
  keyboard->text = std::move(text);
  keyboard->multiline = multiline;
  latest = keyboard;
  return keyboard;
}

std::shared_ptr<ScreenKeyboard> ScreenKeyboard::Current() {
  auto keyboard = latest.lock();
  return keyboard && keyboard->Active() ? keyboard : nullptr;
}

void ScreenKeyboard::Hide() {
  if (Active()) status = Status::LostFocus;
}

void ScreenKeyboard::Type(std::string_view typed) {
  while (!typed.empty() && Active()) {
    const char32_t character = TakeCodePoint(typed);
    const int length = static_cast<int>(CountCodePoints(text));
    if (character == '\b') {
      // On empty text the max turns -1 into 0, so erasing leaves it empty.
      text = Substring(text, 0, std::max(length - 1, 0));
    } else if (character == '\n' && !multiline) {
      // Ends the loop as well: typing "a\nb" adds the "a" and drops the "b".
      status = Status::Done;
    } else if (characterLimit <= 0 || length < characterLimit) {
      text += ToUtf8(character);
    }
  }
}

}  // namespace tobrin::engine
