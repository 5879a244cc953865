/*
 * Keeps a group's live fibers in one list and its ended ones in another for reuse. Run first moves
 * the ended ones across, then takes one of them or makes a new fiber.
 */
#include "boot/fibers/fiber_runner.h"

#include <algorithm>
#include <iterator>

namespace tobrin::boot {

void FiberRunner::Run(Routine code, bool stepOnce, std::source_location where) {
  RemoveAllTerminatedFibers();
  Fiber fiber = GetNewFiber();
  // Listed before it starts, because an Update fiber's first step runs inside Start and may
  // already ask about this group or terminate it.
  fibers.push_back(fiber);
  fiber.Start(std::move(code), where);
  if (stepOnce) fiber.Step();
}

// Over a copy, since a step may run another routine here and so shift the list.
void FiberRunner::Step() {
  for (Fiber& fiber : std::vector(fibers)) fiber.Step();
}

// An empty group counts as done.
bool FiberRunner::IsDone() const { return std::ranges::all_of(fibers, &Fiber::IsTerminated); }

void FiberRunner::Terminate() {
  for (Fiber& fiber : std::vector(fibers)) fiber.Terminate();
  RemoveAllTerminatedFibers();
  available.clear();
}

void FiberRunner::RemoveAllTerminatedFibers() {
  // Copied before the erase, which would otherwise drop the handles.
  std::ranges::copy_if(fibers, std::back_inserter(available), &Fiber::IsTerminated);
  std::erase_if(fibers, std::mem_fn(&Fiber::IsTerminated));
}

Fiber FiberRunner::GetNewFiber() {
  if (available.empty()) return Fiber(bucket);
  const Fiber fiber = available.back();
  available.pop_back();
  return fiber;
}

}  // namespace tobrin::boot
