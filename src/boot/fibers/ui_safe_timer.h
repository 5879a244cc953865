#pragma once

#include <functional>
#include <utility>

#include "base/ref.h"

namespace tobrin::boot {

// Calls a function every `interval` seconds for as long as a scene object or a component exists, active or not.
class UISafeTimer {
 public:
  UISafeTimer(Ref<Object> owner, std::function<void()> method, float interval = 1)
      : owner(std::move(owner)), method(std::move(method)), interval(interval) {}

  // The first call comes in the pool's next pass. The timer object need not be kept.
  void Run() const;

 private:
  Ref<Object> owner;
  std::function<void()> method;
  float interval;
};

}  // namespace tobrin::boot
