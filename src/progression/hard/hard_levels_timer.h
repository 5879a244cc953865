#pragma once

#include <memory>

#include "boot/fibers/fiber.h"
#include "boot/lifecycle/lifecycle_broadcaster.h"
#include "progression/hard/hard_levels.h"

namespace tobrin::ui {
class UILabel;
}

namespace tobrin::progression {

class IHardLevelsTimer {
 public:
  virtual ~IHardLevelsTimer() = default;
  virtual void SetTimeLeft(std::string_view text) = 0;
};

// A label that counts down to the end of the hard levels that the player stands in.
class HardLevelsTimer final : public boot::LifecycleBroadcaster, public IHardLevelsTimer {
 public:
  static void Describe(TypeBuilder<HardLevelsTimer>& type);
  void SetTimeLeft(std::string_view text) override;

  Ref<ui::UILabel> timerLabel;
};

// Keeps the most recently shown timer label up to date, once a second.
class HardLevelsTimerController final : public boot::ComponentLifecycleHandler<HardLevelsTimer> {
 public:
  HardLevelsTimerController(std::shared_ptr<IHardLevelsActivation> activation, IMainProgression& mainProgression);
  // "Ended" once less than a second is left.
  std::string TimeText() const;

 protected:
  void InitializeComponent(HardLevelsTimer& component) override;
  void TeardownComponent(HardLevelsTimer& component) override;

 private:
  Routine UpdateLoop(Ref<HardLevelsTimer> label);

  std::shared_ptr<IHardLevelsActivation> activation;
  IMainProgression& mainProgression;
  Fiber timerUpdateFiber{FiberBucket::Update};
  Ref<HardLevelsTimer> timer;
};

}  // namespace tobrin::progression
