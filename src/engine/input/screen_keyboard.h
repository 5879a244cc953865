#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/namespaces.h"

namespace tobrin::engine {

// One use of the on-screen keyboard. On the desktop it is a text box on the system overlay, filled by the real keys.
class ScreenKeyboard {
 public:
  enum class Status { Visible, Done, Canceled, LostFocus };

  // Takes over from a keyboard that is still open. It closes when its last holder lets go of it.
  static std::shared_ptr<ScreenKeyboard> Open(std::string text, bool multiline = false);
  // The one that is visible, if any.
  static std::shared_ptr<ScreenKeyboard> Current();

  bool Active() const { return status == Status::Visible; }
  // Closes it from the game's side, which counts as losing the focus.
  void Hide();
  // "\b" erases, and "\n" is the done key unless the text has several lines.
  void Type(std::string_view typed);

  std::string text;
  bool multiline = false;
  int characterLimit = 0;  // 0 for none
  Status status = Status::Visible;
};

}  // namespace tobrin::engine
