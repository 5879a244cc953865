/*
 * Runs the countdowns on top of a saved repository. Construction loads them, takes over the older
 * ones and then pulls future starts back to now, in that order, so that converted timers are
 * corrected too. Once the boot has completed, a fiber looks for expired timers, announces them and
 * removes them.
 */
#include "platform/time/persistent_time_tracker.h"

#include <utility>

#include "platform/time/legacy_timers.h"

namespace tobrin::platform {

TimeTracker::TimeTracker(std::shared_ptr<const IQuorvelDateTime> clock, IApplicationLifeCycleEvents& lifeCycle)
    : timerRepository(std::move(clock)) {
  UpgradeLegacyTimers(timerRepository);
  CalibrateTimers();
  lifeCycle.BootCompleted.Add(this, &TimeTracker::OnBootCompleted);
  lifeCycle.ApplicationWillEnterForeground.Add(this, &TimeTracker::CalibrateTimers);
}

// The watching routine holds a plain pointer to this tracker, so it has to end first.
TimeTracker::~TimeTracker() { updateFiber.Terminate(); }

std::shared_ptr<ITimer> TimeTracker::GetTimer(std::string_view identifier) const {
  return timerRepository.GetTimer(identifier);
}

void TimeTracker::AddTimer(std::string identifier, int durationInSeconds) {
  timerRepository.AddOrReplaceTimer({std::move(identifier), timerRepository.GetNow(), durationInSeconds});
}

void TimeTracker::RemoveTimer(const std::shared_ptr<ITimer>& timer) {
  if (timerRepository.RemoveTimer(timer.get())) timerRepository.Save();
}

void TimeTracker::OnBootCompleted() {
  CalibrateTimers();
  updateFiber.Start(WatchForExpiry(this));
}

void TimeTracker::CalibrateTimers() {
  const int64_t now = timerRepository.GetNow();
  bool changed = false;
  for (const auto& timer : timerRepository.GetAll()) {
    // With a start of 1000 and a duration of 60, a clock set back to 400 would hold the timer at
    // its full 60 seconds until 1000. Moving the start to 400 lets it end at 460.
    if (now >= timer->data.StartTimeStamp) continue;
    timer->data.StartTimeStamp = now;
    changed = true;
  }
  if (changed) timerRepository.Save();
}

// One pass whenever the clock shows another second, be that a later or an earlier one.
Routine TimeTracker::WatchForExpiry(TimeTracker* tracker) {
  int64_t lastUpdateTime = tracker->timerRepository.GetNow();
  while (true) {
    co_yield kNextFrame;
    if (tracker->timerRepository.GetNow() == lastUpdateTime) continue;
    tracker->ExpireTimers();
    lastUpdateTime = tracker->timerRepository.GetNow();
  }
}

void TimeTracker::ExpireTimers() {
  TimerRepository::Timers expired;
  for (const auto& timer : timerRepository.GetAll()) {
    if (!timer->HasExpired()) continue;
    TimerExpired.Raise(timer);
    expired.push_back(timer);
  }
  if (expired.empty()) return;
  // Removal goes by object, not by name: when a listener has added a new timer of the same name,
  // the old pointer matches nothing and the new one stays.
  for (const auto& timer : expired) timerRepository.RemoveTimer(timer.get());
  timerRepository.Save();
}

}  // namespace tobrin::platform
