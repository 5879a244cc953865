#pragma once

#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <source_location>
#include <string>
#include <utility>

#include "base/object.h"

namespace tobrin::base {

class IFiberRunnable;
class RoutinePromise;

// A flow that spans frames: a lazily started coroutine behind a copyable handle. A fiber runs it (see RoutineStack for
// what it can yield). Its parameters go by value, and a member routine keeps its Object alive.
class [[nodiscard]] Routine {
 public:
  using promise_type = RoutinePromise;

  // An empty routine has ended before it began.
  Routine() = default;
  Routine(const Routine& other);
  Routine(Routine&& other) noexcept : promise(std::exchange(other.promise, nullptr)) {}
  Routine& operator=(Routine other) noexcept;
  ~Routine() {
    if (promise) Release();
  }

  explicit operator bool() const { return promise != nullptr; }
  bool operator==(const Routine&) const = default;

  // The function that it came from: "GateView::BuyKeys".
  std::string Name() const;

 private:
  friend class RoutinePromise;
  friend class RoutineStack;

  explicit Routine(RoutinePromise& promise);
  void Release() noexcept;

  RoutinePromise* promise = nullptr;
};

// `co_yield kNextFrame` pauses until the next step.
inline constexpr struct NextFrame {
} kNextFrame;

// The out-parameter of a routine: the caller makes one, passes a copy, and reads it when the routine has ended.
template <class T>
class EnumeratorResult {
 public:
  T& Value() const { return *value; }
  void Set(T result) const { *value = std::move(result); }
  operator const T&() const { return *value; }

 private:
  std::shared_ptr<T> value = std::make_shared<T>();
};

// Work that the engine does in the background, such as a download. Yielding one waits until it is done.
class AsyncOperation {
 public:
  virtual ~AsyncOperation() = default;
  virtual bool IsDone() const = 0;
};

// A routine together with its clean-up.
class IFiberRunnable {
 public:
  virtual ~IFiberRunnable() = default;
  virtual Routine Run() = 0;
  virtual void OnExit() = 0;
};

// What a routine yields to talk to its fiber. The game knows them as Fiber::OnExit and so on.
namespace markers {

enum class Slot { Enter, Exit, Leave, Terminate, Immediate };

template <Slot>
struct Handler {
  std::function<void()> handler;
};

// An exit handler also runs after the routine's body has ended and its locals are gone: capture locals by value.
using OnExit = Handler<Slot::Exit>;
using OnEnter = Handler<Slot::Enter>;
using OnLeave = Handler<Slot::Leave>;
using OnTerminate = Handler<Slot::Terminate>;
using DetectFiber = Handler<Slot::Immediate>;

struct Goto {
  Routine code;
};

}  // namespace markers

class RoutinePromise {
 public:
  RoutinePromise();

  // A member routine's first argument is its object.
  template <std::derived_from<Object> Self, class... Args>
  explicit RoutinePromise(Self& self, const Args&...) : RoutinePromise() {
    Pin(self);
  }
  ~RoutinePromise();

  Routine get_return_object(std::source_location where = std::source_location::current());
  std::suspend_always initial_suspend() noexcept { return {}; }
  std::suspend_always final_suspend() noexcept { return {}; }
  void return_void() noexcept {}
  void unhandled_exception() noexcept;

  std::suspend_always yield_value(NextFrame) noexcept { return {}; }
  std::suspend_always yield_value(Routine nested) { return Yield(Request::Enter, std::move(nested)); }
  std::suspend_always yield_value(markers::Goto marker) { return Yield(Request::Goto, std::move(marker.code)); }
  std::suspend_always yield_value(std::shared_ptr<IFiberRunnable> runnable);
  std::suspend_always yield_value(std::shared_ptr<const AsyncOperation> operation);

  template <markers::Slot slot>
  std::suspend_always yield_value(markers::Handler<slot> marker) {
    return Yield(slot, std::move(marker.handler));
  }

  // A marker that stands for a wait, such as Fiber::Wait.
  template <class Wait>
    requires requires(const Wait& wait) {
      { wait.Loop() } -> std::same_as<Routine>;
    }
  std::suspend_always yield_value(const Wait& wait) {
    return Yield(Request::Wait, wait.Loop());
  }

  // Routines yield; they never await.
  template <class T>
  void await_transform(T&&) = delete;

 private:
  friend class Routine;
  friend class RoutineStack;

  enum class Request { Pause, Enter, Goto, Wait, Await, Run, Handle };

  void Pin(const Object& self);
  std::suspend_always Yield(Request kind, Routine routine);
  std::suspend_always Yield(markers::Slot kind, std::function<void()> callback);

  std::shared_ptr<const Object> pinned;
  const char* function = "";
  int handles = 0;
  bool running = false;
  std::exception_ptr failure;

  // What the latest yield asked for.
  Request request = Request::Pause;
  markers::Slot slot = markers::Slot::Exit;
  Routine nested;
  std::function<void()> handler;
  std::shared_ptr<IFiberRunnable> runnable;
};

}  // namespace tobrin::base
