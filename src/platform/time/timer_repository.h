#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/time/clock.h"
#include "platform/storage/local_storage_object.h"
#include "platform/time/time_tracker.h"

namespace tobrin::platform {

struct TimerData {
  static void Describe(TypeBuilder<TimerData>& type);

  std::string Identifier;
  int64_t StartTimeStamp = 0;
  int Duration = 0;
};

struct PersistedTimersData {
  static void Describe(TypeBuilder<PersistedTimersData>& type);

  std::vector<TimerData> Timers;
};

class PersistentTimer final : public ITimer {
 public:
  PersistentTimer(TimerData data, std::shared_ptr<const IQuorvelDateTime> clock);

  const std::string& GetIdentifier() const override { return data.Identifier; }
  int64_t GetTimeStarted() const override { return data.StartTimeStamp; }
  int GetDuration() const override { return data.Duration; }
  int GetTimePassedInSeconds() const override;
  int GetTimeLeftInSeconds() const override;

  TimerData data;

 private:
  std::shared_ptr<const IQuorvelDateTime> clock;
};

// The timers, in the order they were added, and their stored copy.
class TimerRepository {
 public:
  using Timers = std::vector<std::shared_ptr<PersistentTimer>>;

  // Loads them.
  explicit TimerRepository(std::shared_ptr<const IQuorvelDateTime> clock);

  int64_t GetNow() const { return clock->UtcNow().ToUnixSeconds(); }
  std::shared_ptr<PersistentTimer> GetTimer(std::string_view identifier) const;
  // A copy, which listeners cannot change under a loop.
  Timers GetAll() const { return timers; }

  void AddOrReplaceTimer(TimerData data);
  // Skips those whose names are taken.
  void AddTimers(const std::vector<TimerData>& timersToAdd);
  // Does not save, so that several can go together. False when it was not there.
  bool RemoveTimer(const ITimer* timer);
  void Save();

 private:
  void Append(TimerData data);

  std::shared_ptr<const IQuorvelDateTime> clock;
  LocalStorageJSONObject<PersistedTimersData> timerStorage{PlayerPrefsSignedString("Timing", "Timers")};
  Timers timers;
};

}  // namespace tobrin::platform
