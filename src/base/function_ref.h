#pragma once

#include <concepts>
#include <type_traits>
#include <utility>

#include "base/namespaces.h"

namespace tobrin::base {

template <class Signature>
class FunctionRef;

// A callback parameter that is only called before the function returns. It owns nothing and never allocates.
template <class Result, class... Args>
class FunctionRef<Result(Args...)> {
 public:
  template <std::invocable<Args...> Callable>
    requires(!std::same_as<std::remove_cvref_t<Callable>, FunctionRef>)
  FunctionRef(Callable&& callable)
      : target(const_cast<void*>(static_cast<const void*>(&callable))), call([](void* erased, Args... args) -> Result {
          return (*static_cast<std::remove_reference_t<Callable>*>(erased))(std::forward<Args>(args)...);
        }) {}

  Result operator()(Args... args) const { return call(target, std::forward<Args>(args)...); }

 private:
  void* target;
  Result (*call)(void*, Args...);
};

}  // namespace tobrin::base
