/*
 * Supplies waits and combinators as routines that pause with kNextFrame. The combinators put each
 * routine on a Manual fiber and step it themselves, so the children advance only when the parent
 * does. An exit handler, yielded before the first step, terminates the children along with the
 * parent.
 */
#include "boot/fibers/fiber_helper.h"

#include "engine/input/input.h"
#include "engine/scene/time.h"

namespace tobrin::boot::FiberHelper {
namespace {

bool IsCutShort(WaitFlag flags) { return flags == WaitFlag::StopOnMouseDown && Input::GetMouseButton(0); }

std::vector<Fiber> OnOwnFibers(std::vector<Routine> routines) {
  std::vector<Fiber> fibers;
  fibers.reserve(routines.size());
  for (Routine& routine : routines) fibers.emplace_back(std::move(routine), FiberBucket::Manual);
  return fibers;
}

// The copies are handles to the same fibers, so the handler ends the ones the combinator is
// stepping.
Fiber::OnExit TerminateOnExit(std::vector<Fiber> fibers) {
  return {[fibers = std::move(fibers)]() mutable {
    for (Fiber& fiber : fibers) fiber.Terminate();
  }};
}

}  // namespace

// Pauses before it subtracts, so the time of the yielding frame is left out. A duration of 0 does
// not pause at all.
Routine Wait(float duration, WaitFlag flags) {
  while (duration > 0 && !IsCutShort(flags)) {
    co_yield kNextFrame;
    duration -= Time::DeltaTime();
  }
}

// Compares with a fixed start instead of adding up deltas, so the time scale has no effect.
Routine WaitForRealtime(float duration, WaitFlag flags) {
  const double start = Time::RealtimeSinceStartup();
  while (duration > Time::RealtimeSinceStartup() - start && !IsCutShort(flags)) co_yield kNextFrame;
}

Routine WaitForFrames(int frames, WaitFlag flags) {
  for (; frames > 0 && !IsCutShort(flags); --frames) co_yield kNextFrame;
}

Routine RunParallel(std::vector<Routine> routines) {
  std::vector<Fiber> fibers = OnOwnFibers(std::move(routines));
  co_yield TerminateOnExit(fibers);
  for (bool anyRunning = true; anyRunning;) {
    anyRunning = false;
    // `|=` does not short-circuit, so each fiber is stepped in every round even when an earlier
    // one is still running.
    for (Fiber& fiber : fibers) anyRunning |= fiber.Step();
    co_yield kNextFrame;
  }
}

Routine RunSerial(std::vector<Routine> routines) {
  std::vector<Fiber> fibers = OnOwnFibers(std::move(routines));
  co_yield TerminateOnExit(fibers);
  for (Fiber& fiber : fibers) {
    while (fiber.Step()) co_yield kNextFrame;
  }
}

Routine RunWhile(Routine code, std::function<bool()> predicate) {
  Fiber fiber(std::move(code), FiberBucket::Manual);
  co_yield TerminateOnExit({fiber});
  while (predicate() && fiber.Step()) co_yield kNextFrame;
}

Routine RunDelayed(float delay, std::function<void()> function) {
  co_yield Wait(delay);
  // Not reached if the fiber is terminated during the delay.
  function();
}

}  // namespace tobrin::boot::FiberHelper
