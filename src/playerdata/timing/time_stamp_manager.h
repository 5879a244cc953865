#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/date_time.h"
#include "base/event.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "base/routine.h"
#include "boot/composition/system_builder.h"
#include "boot/fibers/fiber.h"
#include "core/tools/single_instance.h"

namespace tobrin::playerdata {

// Named countdowns that survive restarts.
class ITimingManager {
 public:
  virtual ~ITimingManager() = default;

  // With the countdown's name, once, when it has run out. It is deleted in the tick after.
  Event<const std::string&> TimeDone;

  // Starts the countdown now, in place of one of that name, and saves.
  virtual void CreateTimeStamp(std::string name, int durationInSeconds) = 0;
  // Each of these is 0 for a name that does not exist.
  virtual int GetTimePassedInSeconds(std::string_view name) const = 0;
  virtual int GetTimeDuration(std::string_view name) const = 0;
  virtual int GetTimeLeftInSeconds(std::string_view name) const = 0;
  virtual bool TimeStampExist(std::string_view name) const = 0;
  // The next tick deletes it; until then it still answers.
  virtual void RemoveTimeStampIfItExist(std::string_view name) = 0;
  virtual void PerformSaveIfNeeded() = 0;
};

// Time passed is the larger of the device clock's and an in-game counter that a half-second loop advances, so setting
// the clock back gives no time back. There is one per process.
class TimeStampManager final : public Object, public ITimingManager, public SingleInstance<TimeStampManager> {
 public:
  static constexpr std::string_view kStorageKey = "PersistedTimeStampManager";
  static constexpr std::string_view kRepairFlagKey = "FixTimeStampsAfterConversionToDateTimeUtcNow";

  struct TimeStamp {
    static void Describe(TypeBuilder<TimeStamp>& type);

    DateTime timeStamp;  // the start, in UTC
    int TimerDuration = 0;
    bool Done = false;
    double InGameSecondsPassed = 0;
    bool Remove = false;  // not stored
  };

  struct PersistableState {
    static void Describe(TypeBuilder<PersistableState>& type);
    OrderedMap<std::string, std::shared_ptr<TimeStamp>> TimeStamps;
  };

  static void Describe(TypeBuilder<TimeStampManager>& type);

  // Throws InvalidOperationError when there is one already.
  TimeStampManager();
  ~TimeStampManager() override;

  void CreateTimeStamp(std::string name, int durationInSeconds) override;
  int GetTimePassedInSeconds(std::string_view name) const override;
  int GetTimeDuration(std::string_view name) const override;
  int GetTimeLeftInSeconds(std::string_view name) const override;
  bool TimeStampExist(std::string_view name) const override;
  void RemoveTimeStampIfItExist(std::string_view name) override;
  void PerformSaveIfNeeded() override;

  // Starts the half-second loop, which ends with the manager.
  void BeginUpdateLoop();
  void Save();
  // One pass of the loop, with the seconds since the last; the loop calls it, and so can a test.
  void Tick(double elapsedSeconds);

 private:
  static int TimePassed(const TimeStamp& stamp);
  static int TimeLeft(const TimeStamp& stamp);
  void Load();
  void RepairOnce();
  static Routine UpdateLoop(TimeStampManager* manager);

  PersistableState state;
  bool needSave = false;
  Fiber updateLoop;
};

struct TimeStampManagerSystem {
  std::shared_ptr<ITimingManager> timeStampManager;
};

struct TimeStampManagerSystemBuilder : ISystemBuilder {
  static TimeStampManagerSystem Build();
};

}  // namespace tobrin::playerdata
