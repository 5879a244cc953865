#pragma once

#include <map>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "base/error.h"
#include "boot/fibers/fiber.h"
#include "engine/scene/component.h"

namespace tobrin::boot {

// What a pass throws, with the cause nested in it, when a fiber's step fails. That pass ends there; in the next one the
// failed routine counts as ended and the one below it goes on.
struct FiberUnhandledException : Error {
  explicit FiberUnhandledException(const Fiber& fiber);
};

// Hands out fibers for short flows and takes them back.
class FiberPool {
 public:
  // Fire and forget. The first step comes in the pool's next pass, or now with `stepOneTime`.
  void Run(Routine routine, bool stepOneTime = false, std::source_location where = std::source_location::current());
  void Run(std::shared_ptr<IFiberRunnable> runnable, bool stepOneTime = false,
           std::source_location where = std::source_location::current());

  // The caller owns these until it releases them.
  Fiber AllocateFiber(FiberBucket bucket = FiberBucket::Pool);
  Fiber AllocateFiber(Routine routine, FiberBucket bucket = FiberBucket::Update,
                      std::source_location where = std::source_location::current());
  // Terminates the fiber and empties the variable.
  void ReleaseFiber(std::optional<Fiber>& fiber);

  void Step();
  int RunningCount() const;

  std::string ToString() const;
  std::string ToShortString() const;

 private:
  std::vector<Fiber> running;
  std::vector<Fiber> available;
};

// Steps the Update fibers and then the pool's, once a frame. A fiber that is started during a pass is part of it.
class FiberCtrl final : public Component {
 public:
  // Made on first use.
  static FiberCtrl& Instance();
  static FiberPool& Pool() { return Instance().pool; }

  static void AddFiber(const Fiber& fiber, FiberBucket bucket);
  static void ForceUpdate() { Instance().StepAll(); }
  // Leaves the pool's fibers running.
  static void TerminateAll() { Instance().Terminate(); }
  static int RunningCount();

  static void WriteLogStatic() { Instance().WriteLog(); }
  static std::string ToStringStatic() { return Instance().ToString(); }
  static std::string ToShortStringStatic() { return Instance().ToShortString(); }

  void StepBucket(FiberBucket bucket);
  void Terminate();

  void WriteLog() const { WriteLogBucket(FiberBucket::Update); }
  void WriteLogBucket(FiberBucket bucket) const;
  std::string ToString() const;
  // Sent in analytics events.
  std::string ToShortString() const;

 private:
  void OnCreate() override;
  void OnDestroy() override;
  void StepAll();

  FiberPool pool;
  std::map<FiberBucket, std::vector<Fiber>> fibers;
};

}  // namespace tobrin::boot
