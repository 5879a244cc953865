#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "base/routine.h"

namespace tobrin::base {

// Runs nested routines: the machine inside a Fiber and inside a component's own routines. A routine can yield
//
//   kNextFrame, or an empty Routine   pause until the next step
//   a Routine, a wait marker          run it first, starting within this step
//   an AsyncOperation                 pause, and go on at the first later step that finds it done
//   an IFiberRunnable                 pause, run it from the next step on, and call its OnExit when it is over
//   OnExit, OnTerminate               call this when the routine leaves the stack (at all, or only by termination)
//   OnLeave, OnEnter                  call this when it hands over to a nested routine, or gets control back
//   DetectFiber                       call this now
//   Goto                              replace the routine with another
//
// A routine may terminate or restart the stack that runs it. Its body then runs on to its next yield, which is ignored.
// The caller keeps the stack itself alive during a call.
class RoutineStack {
 public:
  // Runs until a routine pauses; false when none is left. An exception leaves the stack as it is, and the routine that
  // threw counts as ended at the next step.
  bool Step();

  void Push(Routine routine);
  void GotoState(Routine routine);
  void Pop(bool terminating);
  void Terminate();

  bool IsEmpty() const { return states.empty(); }
  int Count() const { return static_cast<int>(states.size()); }

  std::string ToString() const;
  std::string ToShortString() const;
  std::string TopName() const { return states.empty() ? "empty" : states.back().code.Name(); }

 private:
  struct State {
    Routine code;
    std::array<std::function<void()>, 4> handlers;  // by markers::Slot; destroyed before the frame they point into

    const std::function<void()>& Handler(markers::Slot slot) const { return handlers[static_cast<size_t>(slot)]; }
  };

  static bool Advance(const Routine& routine);
  // Carries out what a routine has yielded; false when that is to pause.
  bool Obey(RoutinePromise& yielded);
  void NotifyTop(markers::Slot slot);

  std::vector<State> states;
};

}  // namespace tobrin::base
