#pragma once

#include <concepts>
#include <functional>
#include <vector>

#include "boot/fibers/fiber.h"

// Waits and combinations for a routine to yield.
namespace tobrin::boot::FiberHelper {

enum class WaitFlag { None, StopOnMouseDown };

// Under the time scale. The frame of the yield does not count, unlike in Fiber::Wait.
Routine Wait(float duration, WaitFlag flags = WaitFlag::None);
Routine WaitForRealtime(float duration, WaitFlag flags = WaitFlag::None);
Routine WaitForFrames(int frames, WaitFlag flags = WaitFlag::None);

// Side by side, each on a fiber of its own. The caller goes on one step after the last has ended.
Routine RunParallel(std::vector<Routine> routines);
Routine RunParallel(std::same_as<Routine> auto... routines) { return RunParallel(std::vector<Routine>{routines...}); }

// One after another, without a pause between them.
Routine RunSerial(std::vector<Routine> routines);
Routine RunSerial(std::same_as<Routine> auto... routines) { return RunSerial(std::vector<Routine>{routines...}); }

// The old names, kept for routines written before the new ones.
[[deprecated("Use RunParallel() instead. Phasing out confusing names.")]] inline Routine Compound(
    std::vector<Routine> routines) {
  return RunParallel(std::move(routines));
}
[[deprecated("Use RunSerial() instead. Phasing out confusing names.")]] inline Routine Combine(
    std::vector<Routine> routines) {
  return RunSerial(std::move(routines));
}

// Asks before every step of `code`, and terminates it at the first no.
Routine RunWhile(Routine code, std::function<bool()> predicate);
Routine RunDelayed(float delay, std::function<void()> function);

}  // namespace tobrin::boot::FiberHelper
