/*
 * Steps routines whose work runs on another thread, or within the step itself for the main-thread
 * variant, and checks when a step pauses, ends or throws, with latches holding the work back so
 * that the order is certain.
 */
#include "core/tools/thread_enumerator.h"

#include <future>
#include <latch>
#include <thread>

#include <gtest/gtest.h>

#include "base/routine_stack.h"

namespace tobrin {
namespace {

// An error thrown by the work leaves through Step and so ends this loop too.
void Finish(RoutineStack& stack) {
  while (stack.Step()) std::this_thread::yield();
}

TEST(ThreadEnumerator, PausesUntilTheWorkHasEndedAndThenThrowsItsError) {
  std::latch go(1);
  RoutineStack stack;
  stack.Push(ThreadEnumeratorFactory().CreateThreadEnumerator()->Run([&] {
    go.wait();
    throw KeyError("lost");
  }));
  EXPECT_TRUE(stack.Step());
  EXPECT_TRUE(stack.Step());
  go.count_down();
  EXPECT_THROW(Finish(stack), KeyError);
  EXPECT_FALSE(stack.Step());
}

TEST(ThreadEnumerator, WorkOutlivesATerminatedRoutineAndDoesNotHoldUpOtherWork) {
  // Shared and captured by value, because the work still uses both after its routine is
  // terminated.
  const auto go = std::make_shared<std::latch>(1);
  const auto done = std::make_shared<std::promise<void>>();
  RoutineStack stack;
  stack.Push(ThreadEnumerator().Run([go, done] {
    go->wait();
    done->set_value();
  }));
  stack.Step();
  stack.Terminate();

  // Were this work queued behind the first, which waits for it, Finish would never return.
  stack.Push(ThreadEnumerator().Run([go] { go->count_down(); }));
  Finish(stack);
  done->get_future().wait();
}

TEST(ThreadEnumerator, TheMainThreadVariantWorksWithinItsFirstStep) {
  std::thread::id worker;
  RoutineStack stack;
  stack.Push(ThreadEnumeratorMainThread().Run([&] { worker = std::this_thread::get_id(); }));
  EXPECT_EQ(worker, std::thread::id());
  EXPECT_FALSE(stack.Step());
  EXPECT_EQ(worker, std::this_thread::get_id());
}

}  // namespace
}  // namespace tobrin
