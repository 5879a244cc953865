/*
 * Keeps the timers in memory as shared objects and writes the whole list as one stored object on
 * each Save. Loading and adding both go through Append, which hands each timer the repository's
 * clock. The objects given out are the live ones, so a change to their data is part of the next
 * Save.
 */
#include "platform/time/timer_repository.h"

#include <algorithm>
#include <utility>

namespace tobrin::platform {

void TimerData::Describe(TypeBuilder<TimerData>& type) {
  // These short names are the stored form; under a changed name, the field would not be found in
  // existing saves.
  type.Json("id", &TimerData::Identifier).Json("ts", &TimerData::StartTimeStamp).Json("du", &TimerData::Duration);
}

void PersistedTimersData::Describe(TypeBuilder<PersistedTimersData>& type) {
  type.Json("timers", &PersistedTimersData::Timers);
}

PersistentTimer::PersistentTimer(TimerData data, std::shared_ptr<const IQuorvelDateTime> clock)
    : data(std::move(data)), clock(std::move(clock)) {}

int PersistentTimer::GetTimePassedInSeconds() const {
  // A start of 1000 read at 990 gives 0 instead of -10, and the upper bound keeps the result
  // within an int.
  return std::clamp<int64_t>(clock->UtcNow().ToUnixSeconds() - data.StartTimeStamp, 0, INT32_MAX);
}

int PersistentTimer::GetTimeLeftInSeconds() const {
  // The subtraction is done in 64 bits, since a negative duration less a long time passed could
  // overflow an int. A duration of 60 with 75 passed gives 0.
  return std::max<int64_t>(0, int64_t{data.Duration} - GetTimePassedInSeconds());
}

TimerRepository::TimerRepository(std::shared_ptr<const IQuorvelDateTime> clock) : clock(std::move(clock)) {
  for (TimerData& data : timerStorage.Load().Timers) Append(std::move(data));
}

std::shared_ptr<PersistentTimer> TimerRepository::GetTimer(std::string_view identifier) const {
  const auto found = std::ranges::find(timers, identifier, &PersistentTimer::GetIdentifier);
  return found == timers.end() ? nullptr : *found;
}

void TimerRepository::AddOrReplaceTimer(TimerData data) {
  // When the name is free, the lookup gives null, which matches no timer. It must come before the
  // move, which empties the identifier.
  RemoveTimer(GetTimer(data.Identifier).get());
  Append(std::move(data));
  Save();
}

void TimerRepository::AddTimers(const std::vector<TimerData>& timersToAdd) {
  for (const TimerData& data : timersToAdd) {
    if (!GetTimer(data.Identifier)) Append(data);
  }
  Save();
}

bool TimerRepository::RemoveTimer(const ITimer* timer) {
  return std::erase_if(timers, [&](const auto& each) { return each.get() == timer; }) > 0;
}

void TimerRepository::Save() {
  PersistedTimersData persisted;
  for (const auto& timer : timers) persisted.Timers.push_back(timer->data);
  timerStorage.Save(persisted);
}

void TimerRepository::Append(TimerData data) {
  timers.push_back(std::make_shared<PersistentTimer>(std::move(data), clock));
}

}  // namespace tobrin::platform
