/*
 * Queue hands work to threads that loop in Serve, each blocking in Take until there is work or a
 * stop.
 */
#include "base/worker_pool.h"

#include <algorithm>

namespace tobrin::base {

WorkerPool::WorkerPool(size_t mostThreads) : mostThreads(std::max<size_t>(mostThreads, 1)) {}

void WorkerPool::Queue(std::function<void()> work) {
  const std::scoped_lock lock(mutex);
  queue.push_back(std::move(work));
  // With two idle threads and three items queued, a third thread starts if the limit allows.
  if (queue.size() > idle && threads.size() < mostThreads)
    threads.emplace_back(std::bind_front(&WorkerPool::Serve, this));
  wake.notify_one();
}

void WorkerPool::Serve(std::stop_token stop) {
  while (const std::function<void()> work = Take(stop)) work();
}

std::function<void()> WorkerPool::Take(std::stop_token stop) {
  std::unique_lock lock(mutex);
  ++idle;
  wake.wait(lock, stop, [&] { return !queue.empty(); });
  --idle;
  // Checked even when work is queued, so a stop drops it; the empty function ends the loop in
  // Serve.
  if (stop.stop_requested()) return nullptr;
  std::function<void()> work = std::move(queue.front());
  queue.pop_front();
  return work;
}

}  // namespace tobrin::base
