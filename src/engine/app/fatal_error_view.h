#pragma once

#include <string>
#include <vector>

#include "engine/overlay/gui.h"

namespace tobrin::engine {

class DrawList;

// What the player reads when the game cannot go on.
struct FatalError {
  std::string heading;  // "The game could not start."
  std::string reason;
  std::string close;  // the button that ends the game

  // The heading, a blank line and the reason, for standard error and the system's message box.
  std::string Message() const { return heading + "\n\n" + reason; }
};

// The error drawn in the game's own looks and fonts, which have every language's letters: a panel with the heading,
// the reason in a well and a red button that closes. It takes nothing but the overlay's GUI and the installed fonts,
// since what failed may be the game's content.
class FatalErrorView {
 public:
  explicit FatalErrorView(FatalError error) : error(std::move(error)) {}

  // Lays the view out for the screen as it is and draws it; true in the frame that the button is clicked.
  bool Draw(DrawList& list);
  // Whether the button is held down, and so looks pressed.
  bool ButtonHeld() const { return held; }
  // The texts and the button of the last drawing, where they stand.
  const std::vector<Gui::Shown>& OnShow() const { return gui.OnShow(); }

 private:
  struct Layout;

  void DrawPanel(Rect area, float unit);
  void DrawButton(Rect area, float unit);
  // The game's display text: a drop and an outline in `ink` under white letters.
  void DisplayText(Rect area, const std::string& text, float size, Color ink);

  FatalError error;
  Gui gui;
  bool held = false;
};

}  // namespace tobrin::engine
