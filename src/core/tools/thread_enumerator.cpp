#include "core/tools/thread_enumerator.h"

#include <thread>

#include "base/background_work.h"

namespace tobrin::core {
namespace {

Routine RunOnPool(std::function<void()> code) {
  const auto work = BackgroundWork::Start(std::move(code));
  // Looked at at once, so that work that a stepped clock waits for lets the routine go on in the same step.
  while (!work->IsDone()) co_yield kNextFrame;
  work->Rethrow();
}

Routine RunAtOnce(std::function<void()> code) {
  code();
  co_return;
}

}  // namespace

Routine ThreadEnumerator::Run(std::function<void()> code) { return RunOnPool(std::move(code)); }
Routine ThreadEnumeratorMainThread::Run(std::function<void()> code) { return RunAtOnce(std::move(code)); }

std::shared_ptr<IThreadEnumerator> ThreadEnumeratorFactory::CreateThreadEnumerator() const {
  return std::make_shared<ThreadEnumerator>();
}

void Thread::Sleep(int milliSeconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliSeconds)); }

}  // namespace tobrin::core
