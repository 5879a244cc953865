#include "base/background_work.h"

#include <condition_variable>
#include <mutex>

#include "base/worker_pool.h"

namespace tobrin::base {

struct BackgroundWork::State {
  void Run() {
    try {
      work();
    } catch (...) {
      exception = std::current_exception();
    }
    const std::scoped_lock lock(mutex);
    done = true;
    finished.notify_all();
  }

  std::function<void()> work;
  std::exception_ptr exception;
  mutable std::mutex mutex;
  mutable std::condition_variable finished;
  bool done = false;
};

std::shared_ptr<BackgroundWork> BackgroundWork::Start(std::function<void()> work) {
  static WorkerPool pool(kWorkers);
  auto state = std::make_shared<State>();
  state->work = std::move(work);
  pool.Queue([state] { state->Run(); });
  return std::shared_ptr<BackgroundWork>(new BackgroundWork(std::move(state)));
}

bool BackgroundWork::IsDone() const {
  std::unique_lock lock(state->mutex);
  if (waitsForWorkers) state->finished.wait(lock, [&] { return state->done; });
  return state->done;
}

void BackgroundWork::Rethrow() {
  if (!IsDone()) return;
  // What the work captured is let go of by the thread that waited for it, as it would be after work done at once.
  state->work = nullptr;
  if (state->exception) std::rethrow_exception(std::exchange(state->exception, nullptr));
}

}  // namespace tobrin::base
