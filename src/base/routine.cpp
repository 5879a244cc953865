/*
 * Implements the counted handle to a coroutine and the promise behind it. Routine copies share one
 * promise, and releasing the last destroys the frame. Each yield_value here only records a request
 * in the promise and suspends; acting on it is left to whoever resumes the coroutine.
 */
#include "base/routine.h"

#include <string_view>

#include "base/error.h"

namespace tobrin::base {
namespace {

// The shared_ptr is taken by value, so the coroutine frame keeps the operation alive between
// frames.
Routine WaitUntilDone(std::shared_ptr<const AsyncOperation> operation) {
  while (!operation->IsDone()) co_yield kNextFrame;
}

}  // namespace

Routine::Routine(RoutinePromise& promise) : promise(&promise) { ++promise.handles; }

Routine::Routine(const Routine& other) : promise(other.promise) {
  if (promise) ++promise->handles;
}

// The parameter already holds its own count, so after the swap its destructor releases the old
// promise, and self-assignment works.
Routine& Routine::operator=(Routine other) noexcept {
  std::swap(promise, other.promise);
  return *this;
}

void Routine::Release() noexcept {
  if (--promise->handles > 0) return;
  // The locals and parameters may still use the object while they are destroyed.
  const auto pinned = std::move(promise->pinned);
  std::coroutine_handle<RoutinePromise>::from_promise(*promise).destroy();
}

std::string Routine::Name() const {
  if (!promise) return "empty";
  constexpr std::string_view kAnonymous = "(anonymous namespace)::";
  std::string name = promise->function;  // "Routine tobrin::map::MapView::Load(int)"
  // This must go before the cut at the first parenthesis, which would otherwise hit the one in
  // this text.
  if (const size_t at = name.find(kAnonymous); at != name.npos) name.erase(at, kAnonymous.size());
  name.resize(std::min(name.size(), name.find('(')));
  name.erase(0, name.rfind(' ') + 1);
  // Drops lower-case namespaces: "tobrin::map::MapView::Load" ends as "MapView::Load".
  while (name.find("::") != name.npos && std::islower(static_cast<unsigned char>(name[0])))
    name.erase(0, name.find("::") + 2);
  return name;
}

RoutinePromise::RoutinePromise() = default;
RoutinePromise::~RoutinePromise() = default;

// Locking the weak pointer gives null when no shared_ptr owns the object yet, where
// shared_from_this() would throw.
void RoutinePromise::Pin(const Object& self) { pinned = self.weak_from_this().lock(); }

Routine RoutinePromise::get_return_object(std::source_location where) {
  function = where.function_name();
  return Routine(*this);
}

// Kept here so that the exception does not leave through the resume call.
void RoutinePromise::unhandled_exception() noexcept { failure = std::current_exception(); }

std::suspend_always RoutinePromise::yield_value(std::shared_ptr<IFiberRunnable> yielded) {
  // Tested before the move below empties it; a null runnable just pauses.
  request = yielded ? Request::Run : Request::Pause;
  runnable = std::move(yielded);
  return {};
}

std::suspend_always RoutinePromise::yield_value(std::shared_ptr<const AsyncOperation> operation) {
  return Yield(Request::Await, operation ? WaitUntilDone(std::move(operation)) : Routine());
}

std::suspend_always RoutinePromise::Yield(Request kind, Routine routine) {
  // An empty routine turns into a pause, except for Goto, which stays a Goto with nothing to
  // enter.
  request = routine || kind == Request::Goto ? kind : Request::Pause;
  nested = std::move(routine);
  return {};
}

std::suspend_always RoutinePromise::Yield(markers::Slot kind, std::function<void()> callback) {
  request = Request::Handle;
  slot = kind;
  handler = std::move(callback);
  return {};
}

}  // namespace tobrin::base
