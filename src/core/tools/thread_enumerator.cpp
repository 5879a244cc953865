#include "core/tools/thread_enumerator.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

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

// Grows with the demand, up to a few threads. At exit it finishes the work that has begun and drops the rest.
class ThreadPool {
 public:
  void Queue(std::shared_ptr<ThreadData> work) {
    const std::scoped_lock lock(mutex);
    queue.push_back(std::move(work));
    if (queue.size() > idle && threads.size() < kMostThreads)
      threads.emplace_back(std::bind_front(&ThreadPool::Serve, this));
    wake.notify_one();
  }

 private:
  static constexpr size_t kMostThreads = 4;

  void Serve(std::stop_token stop) {
    while (const auto work = Take(stop)) work->Run();
  }

  std::shared_ptr<ThreadData> Take(std::stop_token stop) {
    std::unique_lock lock(mutex);
    ++idle;
    wake.wait(lock, stop, [&] { return !queue.empty(); });
    --idle;
    if (stop.stop_requested()) return nullptr;
    auto work = std::move(queue.front());
    queue.pop_front();
    return work;
  }

  std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<std::shared_ptr<ThreadData>> queue;
  size_t idle = 0;
  std::vector<std::jthread> threads;  // last, so that they end before the rest
};

Routine RunOnPool(std::function<void()> code) {
  static ThreadPool pool;
  const auto data = std::make_shared<ThreadData>();
  data->code = std::move(code);
  pool.Queue(data);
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
