#include "core/tools/thread_enumerator.h"

#include <atomic>
#include <thread>

#include "base/worker_pool.h"

namespace tobrin::core {
namespace {

struct ThreadData {
  void Run() {
    try {
      code();
    } catch (...) {
      exception = std::current_exception();
    }
    completed = true;
  }

  std::function<void()> code;
  std::exception_ptr exception;
  std::atomic<bool> completed = false;
};

Routine RunOnPool(std::function<void()> code) {
  static WorkerPool pool(4);
  const auto data = std::make_shared<ThreadData>();
  data->code = std::move(code);
  pool.Queue([data] { data->Run(); });
  while (!data->completed) co_yield kNextFrame;

  data->code = nullptr;  // what it captured is released here, whichever thread lets go of the data last
  if (data->exception) std::rethrow_exception(std::exchange(data->exception, nullptr));
}

Routine RunAtOnce(std::function<void()> code) {
  code();
  co_return;
}

}  // namespace

Routine ThreadEnumerator::Run(std::function<void()> code) { return RunOnPool(std::move(code)); }
Routine ThreadEnumeratorMainThread::Run(std::function<void()> code) { return RunAtOnce(std::move(code)); }

std::shared_ptr<IThreadEnumerator> ThreadEnumeratorFactory::CreateThreadEnumerator() const {
  if (staysOnMainThread) return std::make_shared<ThreadEnumeratorMainThread>();
  return std::make_shared<ThreadEnumerator>();
}

void Thread::Sleep(int milliSeconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliSeconds)); }

}  // namespace tobrin::core
