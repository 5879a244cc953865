#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <vector>

#include "base/namespaces.h"

namespace tobrin::base {

// A few threads that take work in the order it came. They start as the work needs them, up to the most given, and stay
// for the next. At exit it finishes the work that has begun and drops the rest.
class WorkerPool {
 public:
  explicit WorkerPool(size_t mostThreads);
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // The work must not throw.
  void Queue(std::function<void()> work);

  // The result, or what the work threw, comes through the future; work dropped at exit breaks its promise.
  template <class Work>
  std::future<std::invoke_result_t<Work&>> Start(Work work) {
    auto task = std::make_shared<std::packaged_task<std::invoke_result_t<Work&>()>>(std::move(work));
    auto result = task->get_future();
    Queue([task = std::move(task)] { (*task)(); });
    return result;
  }

 private:
  void Serve(std::stop_token stop);
  std::function<void()> Take(std::stop_token stop);

  const size_t mostThreads;
  std::mutex mutex;
  std::condition_variable_any wake;
  std::deque<std::function<void()>> queue;
  size_t idle = 0;
  std::vector<std::jthread> threads;  // last, so that they end before the rest
};

}  // namespace tobrin::base
