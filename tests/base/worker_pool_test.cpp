#include "base/worker_pool.h"

#include <atomic>
#include <latch>

#include <gtest/gtest.h>

#include "base/background_work.h"
#include "base/error.h"

namespace tobrin {
namespace {

// However much waits, no more threads work at once than the pool was given; one thread takes the work in its order.
TEST(WorkerPool, RunsNoMoreThreadsThanItsMostAndTakesTheWorkInOrder) {
  std::atomic<int> working = 0, mostAtOnce = 0;
  std::vector<std::future<int>> results;
  {
    WorkerPool pool(3);
    for (int number = 0; number < 12; ++number) {
      results.push_back(pool.Start([&, number] {
        const int now = ++working;
        for (int seen = mostAtOnce; now > seen && !mostAtOnce.compare_exchange_weak(seen, now);) {
        }
        // The first three meet, which only three threads of their own let them do.
        const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (number < 3 && working < 3 && std::chrono::steady_clock::now() < patience) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        --working;
        return number * number;
      }));
    }
    for (int number = 0; number < 12; ++number) EXPECT_EQ(results[number].get(), number * number);
  }
  EXPECT_EQ(mostAtOnce, 3);

  std::vector<int> order;
  {
    WorkerPool pool(1);
    for (int number = 0; number < 5; ++number) pool.Queue([&order, number] { order.push_back(number); });
  }
  // Dropped at the end, some may not have run; those that did ran in order.
  for (size_t index = 0; index < order.size(); ++index) EXPECT_EQ(order[index], static_cast<int>(index));
}

// What the work throws comes out of its future, and the pool goes on; at its end it finishes the work that has begun
// and drops what waits, whose future then says that it was abandoned.
TEST(WorkerPool, GivesWhatTheWorkThrewAndDropsWhatWaitsAtItsEnd) {
  std::latch begun(1), mayEnd(1);
  std::future<void> failing, running, waiting;
  bool finished = false;
  std::jthread releaser;
  {
    WorkerPool pool(1);
    failing = pool.Start([]() -> void { throw KeyError("lost"); });
    running = pool.Start([&] {
      begun.count_down();
      mayEnd.wait();
      finished = true;
    });
    waiting = pool.Start([] {});
    begun.wait();
    // Long enough for the pool's end to have begun.
    releaser = std::jthread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      mayEnd.count_down();
    });
  }
  EXPECT_THROW(failing.get(), KeyError);
  running.get();
  EXPECT_TRUE(finished);
  try {
    waiting.get();
    ADD_FAILURE() << "the waiting work ran";
  } catch (const std::future_error& error) {
    EXPECT_EQ(error.code(), std::future_errc::broken_promise);
  }
}

// Background work runs on a worker while the caller goes on, and gives what it threw once; on a stepped clock the first
// look waits for it, so that the frame that looks is the frame that goes on, every run.
TEST(BackgroundWork, RunsAsideAndASteppedClockWaitsAtTheFirstLook) {
  std::latch mayEnd(1);
  const std::thread::id caller = std::this_thread::get_id();
  const auto ranOn = std::make_shared<std::thread::id>();
  const auto work = BackgroundWork::Start([&mayEnd, ranOn] {
    mayEnd.wait();
    *ranOn = std::this_thread::get_id();
    throw KeyError("lost");
  });
  EXPECT_FALSE(work->IsDone());
  work->Rethrow();  // nothing yet
  mayEnd.count_down();
  while (!work->IsDone()) std::this_thread::yield();
  EXPECT_NE(*ranOn, caller);
  EXPECT_THROW(work->Rethrow(), KeyError);
  work->Rethrow();

  BackgroundWork::SetWaitsForWorkers(true);
  const auto slow = BackgroundWork::Start([ranOn] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    *ranOn = std::this_thread::get_id();
  });
  EXPECT_TRUE(slow->IsDone());
  BackgroundWork::SetWaitsForWorkers(false);
  EXPECT_NE(*ranOn, caller);
}

}  // namespace
}  // namespace tobrin
