#pragma once

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

#include "base/routine.h"

namespace tobrin::base {

// Work that is too slow for a frame, such as reading an answer of megabytes, done on one of a few workers that the
// whole game shares. It must own what it touches and never point into the routine that waits for it, since nothing
// cancels it. A routine looks at it each frame, or yields it (which takes a frame at least), then reads what it left:
//
//   const auto parse = BackgroundWork::Start([answer, text = std::move(text)] { *answer = ParseJson(text); });
//   while (!parse->IsDone()) co_yield kNextFrame;
//   parse->Rethrow();
class BackgroundWork final : public AsyncOperation {
 public:
  // The workers that the game's background work shares.
  static constexpr int kWorkers = 4;

  static std::shared_ptr<BackgroundWork> Start(std::function<void()> work);
  // On a stepped clock the first look at the work waits for its worker, so that a run goes on in the same frames every
  // time, while the main thread's own time still holds only its own work.
  static void SetWaitsForWorkers(bool wait) { waitsForWorkers = wait; }

  bool IsDone() const override;
  // Throws what the work threw, once it is done; then nothing more.
  void Rethrow();

 private:
  struct State;
  explicit BackgroundWork(std::shared_ptr<State> state) : state(std::move(state)) {}

  static inline std::atomic<bool> waitsForWorkers = false;
  std::shared_ptr<State> state;
};

}  // namespace tobrin::base
