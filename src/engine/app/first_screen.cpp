/*
 * Queues work while a start awaits its first screen and runs it in order once that has shown.
 */
#include "engine/app/first_screen.h"

#include <utility>
#include <vector>

#include "base/diagnostics.h"

namespace tobrin::engine {
namespace {

bool awaited = false;
std::vector<std::function<void()>>& Waiting() {
  static std::vector<std::function<void()>> waiting;
  return waiting;
}

}  // namespace

void FirstScreen::WhenShown(std::function<void()> work) {
  if (awaited) {
    Waiting().push_back(std::move(work));
  } else {
    Guarded(work);
  }
}

void FirstScreen::Await() { awaited = true; }

void FirstScreen::Shown() {
  awaited = false;
  // Taken out before the first call, so work that awaits and queues anew fills a fresh list.
  for (const auto& work : std::exchange(Waiting(), {})) Guarded(work);
}

bool FirstScreen::IsAwaited() { return awaited; }

}  // namespace tobrin::engine
