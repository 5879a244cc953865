#include "boot/fibers/ui_safe_timer.h"

#include "boot/fibers/fiber_ctrl.h"
#include "boot/fibers/fiber_helper.h"

namespace tobrin::boot {
namespace {

Routine Tick(Ref<Object> owner, std::function<void()> method, float interval) {
  while (owner) {
    method();
    // A wait of no time would not pause, and the frame would never end.
    co_yield interval > 0 ? FiberHelper::Wait(interval) : FiberHelper::WaitForFrames(1);
  }
}

}  // namespace

void UISafeTimer::Run() const { FiberCtrl::Pool().Run(Tick(owner, method, interval)); }

}  // namespace tobrin::boot
