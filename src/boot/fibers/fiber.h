#pragma once

#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "base/routine.h"

namespace tobrin::boot {

// Who steps a fiber.
enum class FiberBucket {
  Manual,  // its owner
  Update,  // Start takes the first step, FiberCtrl one more in each frame
  Pool,    // FiberCtrl's pool
};

// For classes that are handed the fiber that their flows run in.
class IFiber {
 public:
  virtual ~IFiber() = default;
  virtual void Start(Routine main, std::source_location where = std::source_location::current()) = 0;
  virtual void Terminate() = 0;
  virtual bool Step() = 0;
  virtual bool IsTerminated() const = 0;
};

// A flow of control on the main thread: a stack of routines, of which the top one runs (RoutineStack lists what they
// can yield). Copies are handles to the same fiber, and the scheduler keeps a running one alive. A routine may
// terminate or restart its own fiber.
//
// A member routine keeps its object alive, so an object terminates its own Manual fibers when it is done (OnDestroy).
class Fiber final : public IFiber {
 public:
  using OnExitHandler = std::function<void()>;
  using OnExit = markers::OnExit;
  using OnEnter = markers::OnEnter;
  using OnLeave = markers::OnLeave;
  using OnTerminate = markers::OnTerminate;
  using DetectFiber = markers::DetectFiber;
  using Goto = markers::Goto;

  // `co_yield Fiber::Wait{0.5f}`. The frame of the yield counts already, unlike in FiberHelper::Wait.
  struct Wait {
    mutable float TimeToWait = 0;  // counts down
    bool clickToFinish = false;

    // Must not outlive the marker, as it cannot when the marker is yielded.
    Routine Loop() const;
  };

  Fiber() : Fiber(FiberBucket::Update) {}
  explicit Fiber(FiberBucket bucket);
  explicit Fiber(Routine main, FiberBucket bucket = FiberBucket::Update,
                 std::source_location where = std::source_location::current());
  // No moving: a handle is never empty.
  Fiber(const Fiber&) = default;
  Fiber& operator=(const Fiber&) = default;

  // Terminates whatever ran before. An exception from an Update fiber's first step reaches the caller.
  void Start(Routine main, std::source_location where = std::source_location::current()) override;
  void Start(std::shared_ptr<IFiberRunnable> runnable, std::source_location where = std::source_location::current());

  // Runs until a routine pauses; false when none is left.
  bool Step() override;
  // All steps within this call, so no time passes between them.
  void StepUntilTerminated();

  // Runs the exit and terminate handlers, innermost first.
  void Terminate() override;
  static void TerminateIfAble(std::optional<Fiber> fiber);
  bool IsTerminated() const override;

  // These change the stack without stepping or registering the fiber.
  void Push(Routine sub);
  void GotoState(Routine sub);
  void Pop(bool terminating);
  int Count() const;

  FiberBucket Bucket() const;
  // Where it was last started; a Manual fiber does not record that.
  std::optional<std::source_location> StartStackTrace() const;

  static Routine FiberRunnableToEnumerator(std::shared_ptr<IFiberRunnable> runnable);

  void Log() const;
  std::string ToString() const;
  std::string ToShortString() const;

  bool operator==(const Fiber& other) const { return state == other.state; }

 private:
  friend class FiberPool;
  struct State;

  void SetBucket(FiberBucket bucket);

  std::shared_ptr<State> state;
};

}  // namespace tobrin::boot
