#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/event.h"
#include "engine/input/input.h"
#include "engine/overlay/gui.h"

namespace tobrin::engine {

// A modal card in the operating system's style: an alert, or what a stand-in shows in place of an SDK's own screen.
// Whoever holds it may change it while it shows.
struct Sheet {
  std::string title;
  std::string message;
  std::vector<std::string> buttons;  // the last one is the positive answer
  std::string standInNote;           // marks a stand-in's sheet and says what is not real: "No money moves."
  std::optional<float> progress;     // a bar, from 0 to 1
  bool cancellable = true;           // by the back button
  // Called once the sheet has gone, with the index of the button, or with nothing after a cancel.
  std::function<void(std::optional<int> button)> onAnswer;
};

// What the system draws over the game: sheets, the on-screen keyboard and the immediate-mode GUI. It needs neither
// the scene nor any content, so it works when the game does not.
class SystemOverlay {
 public:
  // What a sheet shows of its title and of each button, and of its message.
  static constexpr size_t kMostTitleCharacters = 200;
  static constexpr size_t kMostMessageCharacters = 5000;

  // Sheets show one at a time, in the order they came.
  static std::shared_ptr<Sheet> Show(Sheet sheet);
  // Takes a sheet away without an answer.
  static void Dismiss(const std::shared_ptr<Sheet>& sheet);
  static std::shared_ptr<Sheet> CurrentSheet();

  // The immediate-mode GUI pass: once a frame, after the cameras.
  static inline Event<Gui&> OnGui;

  static InputClaim Claim();
  static void Draw(DrawList& list);
  static const std::vector<Gui::Shown>& OnShow();
};

}  // namespace tobrin::engine
