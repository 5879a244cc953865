#pragma once

#include <functional>

#include "base/namespaces.h"

namespace tobrin::engine {

// The start shows the player the game first and does then what could wait: bookkeeping for while the game is closed,
// say. Main thread only.
class FirstScreen {
 public:
  // Runs `work` once the first screen has been shown; at once when it has been, and when no start awaits it, as in
  // tests. An exception is reported, and the rest runs all the same.
  static void WhenShown(std::function<void()> work);

  // For the boot: a start begins, which shows its first screen later.
  static void Await();
  // For the boot: the first screen has been shown, and what waited for it runs now.
  static void Shown();
  static bool IsAwaited();
};

}  // namespace tobrin::engine
