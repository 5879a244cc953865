#include "engine/app/frame_pacer.h"

#include <algorithm>
#include <utility>

namespace tobrin::engine {
namespace {

// A step may be taken this early. On a 60 Hz display the jitter of the clock would otherwise give one refresh no step
// and the next one two.
constexpr double kLeeway = FramePacer::kStep / 4;

}  // namespace

FramePacer::Due FramePacer::Advance(double seconds) {
  owed += seconds;
  // Until the first step the window has nothing to show.
  if (!std::exchange(started, true)) owed = std::max(owed, kStep - kLeeway);
  if (owed > (kMostStepsAtOnce + 1) * kStep - kLeeway) {
    return {.steps = 1, .secondsEach = std::exchange(owed, 0)};
  }
  // None while steps taken early are still being made up for.
  const int steps = std::max(0, static_cast<int>((owed + kLeeway) / kStep));
  owed -= steps * kStep;
  return {.steps = steps};
}

FramePacer::Due FramePacer::StepEarly() {
  if (owed - kStep < -kMostStepsAtOnce * kStep - kLeeway) return {.steps = 0};
  owed -= kStep;
  return {.steps = 1};
}

void FramePacer::GiveBack(int steps) { owed += steps * kStep; }

double FramePacer::SecondsUntilDue() const { return std::max(0.0, kStep - kLeeway - owed); }

}  // namespace tobrin::engine
