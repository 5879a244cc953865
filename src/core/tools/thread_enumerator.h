#pragma once

#include <functional>
#include <memory>

#include "base/routine.h"

namespace tobrin::core {

// Lets a routine wait for work that is too slow for the main thread: `co_yield threads->Run([parsed] { ... })`.
class IThreadEnumerator {
 public:
  virtual ~IThreadEnumerator() = default;
  // Starts the work at its first step, and throws what the work threw. Nothing cancels the work, so it must own what it
  // touches and never point into the waiting routine. The routine does not need this object.
  virtual Routine Run(std::function<void()> code) = 0;
};

// On the workers of `BackgroundWork`.
class ThreadEnumerator : public IThreadEnumerator {
 public:
  Routine Run(std::function<void()> code) override;
};

// Within the routine's first step.
class ThreadEnumeratorMainThread : public IThreadEnumerator {
 public:
  Routine Run(std::function<void()> code) override;
};

class IThreadEnumeratorFactory {
 public:
  virtual ~IThreadEnumeratorFactory() = default;
  virtual std::shared_ptr<IThreadEnumerator> CreateThreadEnumerator() const = 0;
};

class ThreadEnumeratorFactory : public IThreadEnumeratorFactory {
 public:
  // On the thread pool, which a stepped clock waits for (`BackgroundWork::SetWaitsForWorkers`).
  std::shared_ptr<IThreadEnumerator> CreateThreadEnumerator() const override;
};

class IThread {
 public:
  virtual ~IThread() = default;
  virtual void Sleep(int milliSeconds) = 0;
};

class Thread : public IThread {
 public:
  void Sleep(int milliSeconds) override;
};

}  // namespace tobrin::core
