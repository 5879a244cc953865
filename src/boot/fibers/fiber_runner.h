#pragma once

#include <vector>

#include "boot/fibers/fiber.h"

namespace tobrin::boot {

// A group of fibers that is stepped, asked and ended as one. With the Update bucket, FiberCtrl steps them as well.
class FiberRunner {
 public:
  explicit FiberRunner(FiberBucket bucket = FiberBucket::Update) : bucket(bucket) {}

  void Run(Routine code, bool stepOnce = false, std::source_location where = std::source_location::current());
  void Step();
  bool IsDone() const;
  void Terminate();
  void RemoveAllTerminatedFibers();

 private:
  Fiber GetNewFiber();

  std::vector<Fiber> available;
  std::vector<Fiber> fibers;
  FiberBucket bucket;
};

}  // namespace tobrin::boot
