/*
 * Drives a stack of coroutines of which only the top one is resumed. Step resumes it through
 * Advance, and Obey turns the request left in its promise into a push, a replacement, a handler or
 * a pause. When a routine ends, Step pops it and goes on at once with the one beneath. Bodies and
 * handlers may change the stack while they run, so what is needed afterwards is moved or copied
 * out first.
 */
#include "base/routine_stack.h"

#include <fmt/format.h>

#include "base/type_name.h"

namespace tobrin::base {

using markers::Slot;

bool RoutineStack::Step() {
  while (!states.empty()) {
    const Routine current = states.back().code;  // holds the frame, whatever the body does to this stack
    // A body that calls Step on its own stack ends up here, because resuming a coroutine that is
    // not suspended is undefined.
    if (current && current.promise->running) break;
    const bool yielded = Advance(current);
    if (states.empty() || states.back().code != current) break;
    if (!yielded) {
      Pop(false);
    } else if (!Obey(*current.promise)) {
      break;
    }
  }
  return !states.empty();
}

bool RoutineStack::Advance(const Routine& routine) {
  if (!routine) return false;
  RoutinePromise& promise = *routine.promise;
  const auto frame = std::coroutine_handle<RoutinePromise>::from_promise(promise);
  if (frame.done()) return false;

  promise.request = RoutinePromise::Request::Pause;
  promise.running = true;
  frame.resume();
  promise.running = false;
  // The exchange makes the promise give up its exception, so it is thrown once. The flag above is
  // cleared before that, or later steps would stop at this routine.
  if (promise.failure) std::rethrow_exception(std::exchange(promise.failure, nullptr));
  return !frame.done();
}

bool RoutineStack::Obey(RoutinePromise& yielded) {
  using enum RoutinePromise::Request;
  switch (yielded.request) {
    case Pause: return false;
    case Enter: Push(std::move(yielded.nested)); return true;
    case Goto: GotoState(std::move(yielded.nested)); return true;
    case Wait: states.push_back({std::move(yielded.nested)}); return true;
    case Await: states.push_back({std::move(yielded.nested)}); return false;
    case Run: {
      const auto runnable = std::move(yielded.runnable);
      NotifyTop(Slot::Leave);
      if (states.empty()) return false;
      State state{runnable->Run()};
      state.handlers[static_cast<size_t>(Slot::Exit)] = [runnable] { runnable->OnExit(); };
      states.push_back(std::move(state));
      return false;
    }
    case Handle: {
      auto handler = std::exchange(yielded.handler, nullptr);
      if (yielded.slot != Slot::Immediate) {
        states.back().handlers[static_cast<size_t>(yielded.slot)] = std::move(handler);
      } else if (handler) {
        handler();
      }
      return true;
    }
  }
  return false;
}

void RoutineStack::NotifyTop(Slot slot) {
  if (states.empty() || !states.back().Handler(slot)) return;
  const Routine frame = states.back().code;  // the handler may pop its own state
  // A copy, since a handler that pops its own state would otherwise destroy the function object
  // during its call.
  const auto handler = states.back().Handler(slot);
  handler();
}

void RoutineStack::Push(Routine routine) {
  // Tells a stack that is only being started from one that the Leave handler has emptied; in the
  // second case the new routine is dropped.
  const bool wasRunning = !states.empty();
  NotifyTop(Slot::Leave);
  const bool terminatedByHandler = wasRunning && states.empty();
  if (!terminatedByHandler) states.push_back({std::move(routine)});
}

void RoutineStack::GotoState(Routine routine) {
  Pop(false);
  states.push_back({std::move(routine)});
}

void RoutineStack::Pop(bool terminating) {
  if (states.empty()) return;
  {
    // The state leaves the stack before its handlers run, so a handler that calls Pop or Terminate
    // does not meet it again.
    const State state = std::move(states.back());
    states.pop_back();
    if (state.Handler(Slot::Exit)) state.Handler(Slot::Exit)();
    if (terminating && state.Handler(Slot::Terminate)) state.Handler(Slot::Terminate)();
  }
  NotifyTop(Slot::Enter);
}

void RoutineStack::Terminate() {
  while (!states.empty()) Pop(true);
}

std::string RoutineStack::ToString() const {
  // Indexed by the slot's number, so the order must follow markers::Slot.
  constexpr std::array kHandlerNames{"onEnter", "onExit", "onLeave", "onTerminate"};
  std::string text = " - ";
  for (size_t depth = 0; depth < states.size(); ++depth) {
    const State& state = states[depth];
    if (depth > 0) text.append(3 + 2 * depth, ' ');
    text += fmt::format("{}: {} ", depth + 1, state.code.Name());
    for (size_t slot = 0; slot < state.handlers.size(); ++slot) {
      if (!state.handlers[slot]) continue;
      text += fmt::format("\n {} = {}", kHandlerNames[slot], UnqualifiedName(state.handlers[slot].target_type()));
    }
    text += '\n';
  }
  return text;
}

std::string RoutineStack::ToShortString() const {
  std::string text;
  for (const State& state : states) text += state.code.Name() + " ";
  return text;
}

}  // namespace tobrin::base
