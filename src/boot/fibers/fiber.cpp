/*
 * Runs flows of control through handles that share one State, whose RoutineStack does the
 * stepping, pushing and unwinding. Start replaces whatever the stack held and then goes by the
 * bucket: a Manual or Pool fiber is left for others to step, while an Update fiber takes its first
 * step here and joins FiberCtrl if anything is left to run.
 */
#include "boot/fibers/fiber.h"

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "base/routine_stack.h"
#include "boot/fibers/fiber_ctrl.h"
#include "engine/input/input.h"
#include "engine/scene/time.h"

namespace tobrin::boot {

// Whatever runs routines or handlers first takes a handle of its own to this, since they may destroy the caller's.
struct Fiber::State {
  FiberBucket bucket;
  RoutineStack stack;
  std::optional<std::source_location> startSite;
};

// Subtracts before it pauses, so the current frame counts: 0.5 at 0.25 a frame pauses twice and
// ends in the third step. The marker itself counts down, so it waits its time only once.
Routine Fiber::Wait::Loop() const {
  while (TimeToWait > 0) {
    TimeToWait -= Time::DeltaTime();
    const bool touched = Input::GetMouseButton(0) || Input::GetMouseButtonDown(0);
    if (clickToFinish && (touched || Input::GetKeyDown(KeyCode::Space))) co_return;
    co_yield kNextFrame;
  }
}

Fiber::Fiber(FiberBucket bucket) : state(std::make_shared<State>(bucket)) {}

Fiber::Fiber(Routine main, FiberBucket bucket, std::source_location where) : Fiber(bucket) {
  Start(std::move(main), where);
}

void Fiber::Start(Routine main, std::source_location where) {
  const Fiber self = *this;
  State& held = *self.state;
  held.stack.Terminate();
  held.stack.Push(std::move(main));
  // A Manual fiber returns before its start site is recorded, a Pool fiber after it.
  if (held.bucket == FiberBucket::Manual) return;
  held.startSite = where;
  if (held.bucket == FiberBucket::Pool) return;

  try {
    // A routine that ends within this first step is not registered.
    if (held.stack.Step()) FiberCtrl::AddFiber(self, FiberBucket::Update);
  } catch (...) {
    // The next pass unwinds it, so that its exit handlers run and nobody waits for it for ever.
    FiberCtrl::AddFiber(self, FiberBucket::Update);
    throw;
  }
}

void Fiber::Start(std::shared_ptr<IFiberRunnable> runnable, std::source_location where) {
  Start(FiberRunnableToEnumerator(std::move(runnable)), where);
}

bool Fiber::Step() { return std::shared_ptr(state)->stack.Step(); }

// Returns only when the stack is empty, so a routine that waits for something outside this call to
// change keeps it looping.
void Fiber::StepUntilTerminated() {
  for (Fiber self = *this; self.Step();) continue;
}

void Fiber::Terminate() { std::shared_ptr(state)->stack.Terminate(); }

void Fiber::TerminateIfAble(std::optional<Fiber> fiber) {
  if (fiber) fiber->Terminate();
}

bool Fiber::IsTerminated() const { return state->stack.IsEmpty(); }

void Fiber::Push(Routine sub) { std::shared_ptr(state)->stack.Push(std::move(sub)); }

void Fiber::GotoState(Routine sub) { std::shared_ptr(state)->stack.GotoState(std::move(sub)); }

void Fiber::Pop(bool terminating) { std::shared_ptr(state)->stack.Pop(terminating); }

int Fiber::Count() const { return state->stack.Count(); }

FiberBucket Fiber::Bucket() const { return state->bucket; }

// FiberPool calls this when it hands a fiber out again. A FiberCtrl list of another bucket then
// drops the fiber instead of stepping it.
void Fiber::SetBucket(FiberBucket bucket) { state->bucket = bucket; }

std::optional<std::source_location> Fiber::StartStackTrace() const { return state->startSite; }

Routine Fiber::FiberRunnableToEnumerator(std::shared_ptr<IFiberRunnable> runnable) { co_yield std::move(runnable); }

void Fiber::Log() const {
  ReportInfo(fmt::format("[{}] fiber:{}  code:{}", Time::FrameCount(), ToString(), state->stack.TopName()));
}

std::string Fiber::ToString() const { return state->stack.ToString(); }

std::string Fiber::ToShortString() const { return state->stack.ToShortString(); }

}  // namespace tobrin::boot
