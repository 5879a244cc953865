/*
 * Keeps the fibers that are stepped once a frame: FiberCtrl has a list for each bucket, and its
 * FiberPool has one of running fibers and one of idle ones for reuse. The frame's Fibers phase
 * calls StepAll, which goes through the Update list and then the pool, both by way of StepEach. A
 * fiber that has ended leaves its list during a pass, and the pool's go back to the idle ones. A
 * step that throws ends the pass with a FiberUnhandledException.
 */
#include "boot/fibers/fiber_ctrl.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "base/diagnostics.h"
#include "engine/scene/scene.h"

namespace tobrin::boot {
namespace {

// The names are indexed by the enumerator's value, so they must stay in the order of FiberBucket.
// A value without a name makes `at` throw.
std::string_view NameOf(FiberBucket bucket) {
  constexpr std::array kNames{"Manual", "Update", "Pool"};
  return kNames.at(static_cast<size_t>(bucket));
}

std::string DescribeFailure(const Fiber& fiber) {
  const auto site = fiber.StartStackTrace();
  return fmt::format("\n{}\n ---FIBER INFO--- \n {}", site ? ToString(*site) : "", fiber.ToString());
}

// `after` follows the last entry as well: two fibers with ", " give "a, b, ".
std::string ListOf(const std::vector<Fiber>& fibers, std::string (Fiber::*describe)() const, std::string_view after) {
  std::string text;
  for (const Fiber& fiber : fibers) text.append((fiber.*describe)()).append(after);
  return text;
}

int CountRunning(const std::vector<Fiber>& fibers) {
  return static_cast<int>(std::ranges::count(fibers, false, &Fiber::IsTerminated));
}

// The exception leaves StepEach before the fiber is erased, so it stays listed for the next pass.
bool StepWrapped(Fiber& fiber) {
  try {
    return fiber.Step();
  } catch (...) {
    std::throw_with_nested(FiberUnhandledException(fiber));
  }
}

// By index, because a step may change the list. A fiber that was released and handed out again for another bucket is
// no longer this list's to step.
void StepEach(std::vector<Fiber>& fibers, FiberBucket bucket, FunctionRef<void(const Fiber&)> onEnded) {
  // The index moves on only past a fiber that is still running. When A of A, B, C ends at index 0,
  // B slides into its place and is stepped next.
  for (size_t index = 0; index < fibers.size();) {
    // A handle of its own, since a step that adds fibers may reallocate the vector.
    Fiber fiber = fibers[index];
    if (fiber.Bucket() == bucket && StepWrapped(fiber)) {
      ++index;
    } else if (std::erase(fibers, fiber) > 0) {
      onEnded(fiber);
    }
  }
}

}  // namespace

// Without a recorded start site, the error carries the location of this constructor instead.
FiberUnhandledException::FiberUnhandledException(const Fiber& fiber)
    : Error(DescribeFailure(fiber), fiber.StartStackTrace().value_or(std::source_location::current())) {}

void FiberPool::Run(Routine routine, bool stepOneTime, std::source_location where) {
  Fiber fiber = AllocateFiber(std::move(routine), FiberBucket::Pool, where);
  running.push_back(fiber);
  // The fiber becomes idle only if this call took it off the running list, so one that a nested
  // pass has already removed is not listed as idle twice.
  if (stepOneTime && !fiber.Step() && std::erase(running, fiber) > 0) available.push_back(fiber);
}

void FiberPool::Run(std::shared_ptr<IFiberRunnable> runnable, bool stepOneTime, std::source_location where) {
  Run(Fiber::FiberRunnableToEnumerator(std::move(runnable)), stepOneTime, where);
}

// Reuses the fiber that became idle last. Its bucket is set anew, as its previous use may have had
// another.
Fiber FiberPool::AllocateFiber(FiberBucket bucket) {
  if (available.empty()) return Fiber(bucket);
  Fiber fiber = available.back();
  available.pop_back();
  fiber.SetBucket(bucket);
  return fiber;
}

// With the Update bucket, Start takes the first step before this returns. A Pool fiber from here
// is not in `running`, where only Run puts it.
Fiber FiberPool::AllocateFiber(Routine routine, FiberBucket bucket, std::source_location where) {
  Fiber fiber = AllocateFiber(bucket);
  fiber.Start(std::move(routine), where);
  return fiber;
}

void FiberPool::ReleaseFiber(std::optional<Fiber>& fiber) {
  // Emptied first: an exit handler may release the same variable.
  std::optional<Fiber> released = std::exchange(fiber, std::nullopt);
  if (!released) return;
  // Terminated before it is listed as idle, so an exit handler that allocates a fiber cannot be
  // handed this one while it unwinds.
  released->Terminate();
  available.push_back(*released);
}

void FiberPool::Step() {
  StepEach(running, FiberBucket::Pool, [this](const Fiber& fiber) { available.push_back(fiber); });
}

int FiberPool::RunningCount() const { return CountRunning(running); }

std::string FiberPool::ToString() const { return "FiberPool: \n" + ListOf(running, &Fiber::ToString, "\n"); }

std::string FiberPool::ToShortString() const { return ListOf(running, &Fiber::ToShortString, ", "); }

// The Ref tests false once the component is destroyed, and the next call then makes a new one with
// empty lists.
FiberCtrl& FiberCtrl::Instance() {
  static Ref<FiberCtrl> instance;
  if (!instance) instance = SceneObject::Create("FiberCtrl")->AddComponent<FiberCtrl>();
  return *instance;
}

void FiberCtrl::AddFiber(const Fiber& fiber, FiberBucket bucket) {
  std::vector<Fiber>& list = Instance().fibers[bucket];
  // A fiber that was restarted or reused may still be listed from before, and a second entry would
  // step it twice a frame.
  if (std::ranges::find(list, fiber) == list.end()) list.push_back(fiber);
}

int FiberCtrl::RunningCount() {
  int count = Pool().RunningCount();
  for (const auto& [bucket, list] : Instance().fibers) count += CountRunning(list);
  return count;
}

void FiberCtrl::OnCreate() { Scene::Current().On(FramePhase::Fibers).Add(this, &FiberCtrl::StepAll); }

void FiberCtrl::OnDestroy() { Scene::Current().On(FramePhase::Fibers).Remove(this); }

// The pool comes second, so a routine that an Update fiber hands to the pool gets its first step
// in the same frame. If the Update pass throws, the pool is not stepped in this call.
void FiberCtrl::StepAll() {
  StepBucket(FiberBucket::Update);
  pool.Step();
}

void FiberCtrl::StepBucket(FiberBucket bucket) {
  if (const auto list = fibers.find(bucket); list != fibers.end()) StepEach(list->second, bucket, [](const Fiber&) {});
}

// A fiber that an exit handler starts meanwhile stays registered.
void FiberCtrl::Terminate() {
  for (auto& [bucket, list] : fibers) {
    for (Fiber& fiber : std::exchange(list, {})) {
      // A fiber that has since been handed out for another bucket belongs to someone else and is
      // left alone.
      if (fiber.Bucket() == bucket) fiber.Terminate();
    }
  }
}

void FiberCtrl::WriteLogBucket(FiberBucket bucket) const {
  const auto list = fibers.find(bucket);
  if (list == fibers.end()) return;
  ReportInfo(fmt::format("Bucket {}", NameOf(bucket)));
  for (const Fiber& fiber : list->second) fiber.Log();
}

std::string FiberCtrl::ToString() const {
  std::string text = "FiberCtrl:\n" + pool.ToString();
  for (const auto& [bucket, list] : fibers) {
    text += fmt::format("{} Bucket: \n{}\n", NameOf(bucket), ListOf(list, &Fiber::ToString, "\n"));
  }
  return text;
}

// Leaves out the pool's fibers, which ToString includes.
std::string FiberCtrl::ToShortString() const {
  std::string text;
  for (const auto& [bucket, list] : fibers) {
    text += fmt::format("{}:{}", NameOf(bucket), ListOf(list, &Fiber::ToShortString, ""));
  }
  return text;
}

}  // namespace tobrin::boot
