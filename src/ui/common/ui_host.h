#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/math.h"

namespace tobrin::ui {

// What the toolkit needs of the view manager, which lies above it and fills these in when it is created.
struct UIHost {
  // Translates the design text of a label or a button. Without it, texts stay as they are.
  static inline std::function<std::string(std::string_view text)> localize;
  // Notes a button's action for crash reports.
  static inline std::function<void(std::string action)> logAction;
  // Whether the back key belongs to the view on that layer. Without it, it belongs to the top camera's.
  static inline std::function<bool(int layer)> ownsEscapeKey;

  static std::string Localize(std::string_view text) { return localize ? localize(text) : std::string(text); }
};

// A view, as the elements inside it know it.
class IScreenSized {
 public:
  virtual ~IScreenSized() = default;
  virtual Vec2 CalculateViewSizeForScreen(Vec2 screenSize) const = 0;
};

}  // namespace tobrin::ui
