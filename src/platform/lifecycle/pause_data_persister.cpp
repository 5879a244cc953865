#include "platform/lifecycle/pause_data_persister.h"

#include <utility>

#include "boot/fibers/fiber_ctrl.h"
#include "engine/system/application.h"

namespace tobrin::platform {

ApplicationPauseDataPersister::ApplicationPauseDataPersister(std::function<float()> frontFill,
                                                             std::function<void()> logBlackScreen)
    : frontFill(std::move(frontFill)), logBlackScreen(std::move(logBlackScreen)) {}

void ApplicationPauseDataPersister::StartPollingFiber() {
  closePollingFiber = false;
  FiberCtrl::Pool().Run(PollingFiber());
}

Routine ApplicationPauseDataPersister::PollingFiber() {
  float lastFrontFill = 0;
  int unchangedFrames = 0;
  while (!closePollingFiber) {
    const float fill = frontFill();
    if (std::exchange(lastFrontFill, fill) == fill && ++unchangedFrames == kFrameThreshold) {
      closePollingFiber = true;
      if (!std::exchange(analyticsSent, true)) logBlackScreen();
    }
    co_yield kNextFrame;
  }
}

void ApplicationPauseDataPersisterListener::OnCreate() {
  Application::OnPause.Add(this, [this](bool isPaused) {
    if (isPaused && paused) paused();
  });
}

}  // namespace tobrin::platform
