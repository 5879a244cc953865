#pragma once

#include <functional>

#include "engine/scene/component.h"

namespace tobrin::platform {

// A watchdog for a screen that is stuck in a fade. It is idle until it is started.
class ApplicationPauseDataPersister : public Object {
 public:
  static constexpr int kFrameThreshold = 50;

  // `frontFill` is the opacity of the view manager's fade layer.
  ApplicationPauseDataPersister(std::function<float()> frontFill, std::function<void()> logBlackScreen);

  void StartPollingFiber();
  void StopPollingFiber() { closePollingFiber = true; }

 private:
  Routine PollingFiber();

  std::function<float()> frontFill;
  std::function<void()> logBlackScreen;
  bool closePollingFiber = false;
  bool analyticsSent = false;
};

class ApplicationPauseDataPersisterListener : public Component {
 public:
  std::function<void()> paused;

 private:
  void OnCreate() override;
};

}  // namespace tobrin::platform
