/*
 * Times one step of a Fiber against one resume of a bare coroutine handle, both running the same
 * endless counting loop. Each round of the benchmark times 10,000 steps of either kind and adds
 * the seconds up, so the ratio compares totals, and allocations are counted across both.
 */
#include <chrono>
#include <coroutine>

#include <benchmark/benchmark.h>

#include "boot/fibers/fiber.h"
#include "fixtures/allocation_counter.h"

namespace tobrin {
namespace {

// The least that a coroutine can be.
struct Bare {
  struct promise_type {
    Bare get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    std::suspend_always yield_value(NextFrame) { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };

  // A plain handle that owns nothing: Bare has no destructor, so whoever holds it must destroy the
  // frame.
  std::coroutine_handle<> frame;
};

template <class Coroutine>
[[gnu::noinline]] Coroutine Count() {
  for (int count = 0;; ++count) {
    benchmark::DoNotOptimize(count);
    co_yield kNextFrame;
  }
}

double SecondsFor(auto step) {
  const auto start = std::chrono::steady_clock::now();
  for (int turn = 0; turn < 10'000; ++turn) step();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void FiberStepAgainstBareResume(benchmark::State& state) {
  const Bare bare = Count<Bare>();
  Fiber fiber(Count<Routine>(), FiberBucket::Manual);
  double bareSeconds = 0, fiberSeconds = 0;
  int64_t allocations = 0;
  for (auto _ : state) {
    const int64_t before = AllocationCount();
    // Both coroutines exist before the count is read, so their creation is not in it.
    bareSeconds += SecondsFor([&] { bare.frame.resume(); });
    fiberSeconds += SecondsFor([&] { fiber.Step(); });
    allocations += AllocationCount() - before;
  }
  state.counters["ratio"] = fiberSeconds / bareSeconds;
  state.counters["allocations"] = allocations;
  // The loop in Count never returns, so the frame is freed only here.
  bare.frame.destroy();
}
BENCHMARK(FiberStepAgainstBareResume);

}  // namespace
}  // namespace tobrin
