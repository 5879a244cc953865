/*
 * Keeps a countdown label current. Initializing a label component starts a fiber that writes the
 * remaining time and waits a second before the next round; teardown stops it. Each round asks the
 * activation again for the end date at the player's farthest unlocked level, so a changed end or a
 * newly unlocked level shows at the next tick.
 */
#include "progression/hard/hard_levels_timer.h"

#include <cmath>

#include "base/type_builder.h"
#include "boot/fibers/fiber_helper.h"
#include "ui/text/ui_label.h"
#include "views/localization/l.h"

namespace tobrin::progression {

void HardLevelsTimer::Describe(TypeBuilder<HardLevelsTimer>& type) {
  type.FullName("QuorvelModules.HardLevels.HardLevelsTimer")
      .Base<boot::LifecycleBroadcaster>()
      .Field("timerLabel", &HardLevelsTimer::timerLabel);
}

void HardLevelsTimer::SetTimeLeft(std::string_view text) {
  if (timerLabel) timerLabel->SetText(text);
}

HardLevelsTimerController::HardLevelsTimerController(std::shared_ptr<IHardLevelsActivation> activation,
                                                     IMainProgression& mainProgression)
    : ComponentLifecycleHandler(boot::InitializationTiming::EnableDisable),
      activation(std::move(activation)),
      mainProgression(mainProgression) {}

std::string HardLevelsTimerController::TimeText() const {
  const DateTime end = activation->GetExpirationDateForHardLevels(mainProgression.GetFarthestUnlockedLevelProxy());
  const std::string ended = views::L::Get("Ended");
  // An instance without an end keeps counting from the largest time there is: show it as far off as a day can say.
  const double left = std::trunc((end - DateTime::UtcNow()).TotalSeconds());
  // The fraction is already cut off: 1.9 seconds count as 1, while 0.9 and an end in the past both
  // give the ended text.
  if (left < 1) return ended;
  // Clamped before the cast, since converting a double beyond the range of int is undefined.
  const int seconds = left > 0x7fffffff ? 0x7fffffff : static_cast<int>(left);
  return views::L::FormatSecondsAsColumnSeparated(seconds, ended, views::TimeFormatOptions::DetailedDaysFormatting);
}

void HardLevelsTimerController::InitializeComponent(HardLevelsTimer& component) {
  timer = Ref<HardLevelsTimer>(component);
  timerUpdateFiber.Start(UpdateLoop(timer));
}

void HardLevelsTimerController::TeardownComponent(HardLevelsTimer&) { timerUpdateFiber.Terminate(); }

// The label is passed by value, so the suspended routine holds its own reference, and it is tested
// again after each wait.
Routine HardLevelsTimerController::UpdateLoop(Ref<HardLevelsTimer> label) {
  while (label) {
    label->SetTimeLeft(TimeText());
    co_yield FiberHelper::Wait(1);
  }
}

}  // namespace tobrin::progression
