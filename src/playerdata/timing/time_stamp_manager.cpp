/*
 * Keeps named countdowns as one JSON text in the player preferences and advances them about twice
 * a second. The constructor loads and repairs the stored state before any countdown can be read.
 * After that the public methods and Tick share the state map: Tick counts up, raises TimeDone and
 * deletes marked records, and PerformSaveIfNeeded writes what Tick has changed. Tick runs by
 * itself only after BeginUpdateLoop.
 */
#include "playerdata/timing/time_stamp_manager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "base/error.h"
#include "core/json/json_serializer.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::playerdata {
namespace {

constexpr std::string_view kStampFormat = "yyyy-MM-dd HH:mm:ss";

// Tries the exact format, then a general parse. Unreadable text still yields a date, one so early
// that the countdown counts as run out.
DateTime ReadStart(const std::string& text) {
  if (const auto exact = DateTime::TryParseExact(text, kStampFormat)) return *exact;
  return DateTime::TryParse(text).value_or(DateTime::MinValue());
}

}  // namespace

void TimeStampManager::TimeStamp::Describe(TypeBuilder<TimeStamp>& type) {
  using T = TimeStamp;
  type.JsonProperty(
          "ts", [](const T& stamp) { return stamp.timeStamp.ToString(kStampFormat); },
          [](T& stamp, std::string text) { stamp.timeStamp = ReadStart(text); })
      .Json("du", &T::TimerDuration)
      .Json("do", &T::Done)
      .Json("sp", &T::InGameSecondsPassed);
}

void TimeStampManager::PersistableState::Describe(TypeBuilder<PersistableState>& type) {
  type.Json("timeStamps", &PersistableState::TimeStamps);
}

void TimeStampManager::Describe(TypeBuilder<TimeStampManager>& type) { type.Base<ITimingManager>(); }

TimeStampManager::TimeStampManager() {
  Load();
  RepairOnce();
}

void TimeStampManager::Load() {
  const std::string text = QuorvelPlayerPrefs::GetSecuredString(kStorageKey);
  const std::shared_ptr<PersistableState> loaded = JsonSerializer::Decode<PersistableState>(text);
  state = loaded ? *loaded : PersistableState();
  // The loops over the map dereference its records unchecked, so null entries from the stored text
  // have to go first.
  state.TimeStamps.RemoveIf([](const std::string&, const auto& stamp) { return stamp == nullptr; });
}

void TimeStampManager::Save() { QuorvelPlayerPrefs::SetSecuredString(kStorageKey, JsonSerializer::Encode(state)); }

// Start times were once stored in local time; this moves every countdown's end by the zone's offset, once.
void TimeStampManager::RepairOnce() {
  if (QuorvelPlayerPrefs::GetBool(kRepairFlagKey)) return;
  QuorvelPlayerPrefs::SetBool(kRepairFlagKey, true);
  // In a zone two hours ahead of UTC the offset is -7200, so a duration of 10000 becomes 2800. One
  // that would fall below 0 stays at 0.
  const auto offset = static_cast<int64_t>((DateTime::UtcNow() - DateTime::Now()).TotalSeconds());
  for (auto& [name, stamp] : state.TimeStamps) {
    stamp->TimerDuration = static_cast<int>(std::clamp<int64_t>(stamp->TimerDuration + offset, 0, INT_MAX));
  }
  Save();
}

int TimeStampManager::TimePassed(const TimeStamp& stamp) {
  // Whole seconds, rounded down: 45 by the clock and 50.7 by the counter give 50. The clamp keeps
  // a far-off start within the range of int before the cast.
  const double wallClock = std::floor((DateTime::UtcNow() - stamp.timeStamp).TotalSeconds());
  const double inGame = std::floor(stamp.InGameSecondsPassed);
  return static_cast<int>(std::clamp(std::max(wallClock, inGame), double{INT_MIN}, double{INT_MAX}));
}

int TimeStampManager::TimeLeft(const TimeStamp& stamp) {
  const int64_t left = int64_t{stamp.TimerDuration} - TimePassed(stamp);
  // Never more than the full duration, even if time passed is negative. The inner max keeps the
  // upper bound from falling below 0, which std::clamp does not allow.
  return static_cast<int>(std::clamp<int64_t>(left, 0, std::max(stamp.TimerDuration, 0)));
}

void TimeStampManager::CreateTimeStamp(std::string name, int durationInSeconds) {
  // A new record, not a reset of the old one, so a Remove mark on the old record cannot delete the
  // new countdown.
  state.TimeStamps.Set(std::move(name), std::make_shared<TimeStamp>(TimeStamp{.timeStamp = DateTime::UtcNow(),
                                                                              .TimerDuration = durationInSeconds}));
  Save();
}

int TimeStampManager::GetTimePassedInSeconds(std::string_view name) const {
  const auto* stamp = state.TimeStamps.Find(name);
  return stamp ? TimePassed(**stamp) : 0;
}

int TimeStampManager::GetTimeDuration(std::string_view name) const {
  const auto* stamp = state.TimeStamps.Find(name);
  return stamp ? (*stamp)->TimerDuration : 0;
}

int TimeStampManager::GetTimeLeftInSeconds(std::string_view name) const {
  const auto* stamp = state.TimeStamps.Find(name);
  return stamp ? TimeLeft(**stamp) : 0;
}

bool TimeStampManager::TimeStampExist(std::string_view name) const { return state.TimeStamps.Contains(name); }

void TimeStampManager::RemoveTimeStampIfItExist(std::string_view name) {
  if (auto* stamp = state.TimeStamps.Find(name)) (*stamp)->Remove = true;
}

void TimeStampManager::PerformSaveIfNeeded() {
  if (!needSave) return;
  Save();
  needSave = false;
}

// The loop holds a bare pointer to this object, so it has to stop before the object goes.
TimeStampManager::~TimeStampManager() { updateLoop.Terminate(); }

void TimeStampManager::BeginUpdateLoop() { updateLoop.Start(UpdateLoop(this)); }

void TimeStampManager::Tick(double elapsedSeconds) {
  if (state.TimeStamps.empty()) return;
  std::vector<std::string> removed;
  for (const auto& [name, stamp] : state.TimeStamps) {
    if (stamp->Remove) removed.push_back(name);
  }
  for (const std::string& name : removed) {
    state.TimeStamps.Remove(name);
    Save();
  }
  // A clock set back makes the interval negative, and the counter must not shrink with it.
  const double elapsed = std::max(elapsedSeconds, 0.0);
  std::vector<std::pair<std::string, std::shared_ptr<TimeStamp>>> ranOut;
  for (const auto& [name, stamp] : state.TimeStamps) {
    stamp->InGameSecondsPassed += elapsed;
    needSave = true;
    // With a duration of 10, a counter that goes from 9.6 to 10.1 leaves 0 seconds. Done then
    // keeps later ticks from reporting it again.
    if (!stamp->Done && TimeLeft(*stamp) < 1) {
      stamp->Done = true;
      ranOut.emplace_back(name, stamp);
    }
  }
  // Only the record that ran out is marked, so a listener may start a new one of the same name.
  for (const auto& [name, stamp] : ranOut) {
    stamp->Remove = true;
    TimeDone.Raise(name);
  }
}

Routine TimeStampManager::UpdateLoop(TimeStampManager* manager) {
  DateTime noted = DateTime::UtcNow();
  while (true) {
    co_yield Fiber::Wait{0.5f};
    const DateTime now = DateTime::UtcNow();
    manager->Tick((now - noted).TotalSeconds());
    noted = now;
  }
}

TimeStampManagerSystem TimeStampManagerSystemBuilder::Build() { return {std::make_shared<TimeStampManager>()}; }

}  // namespace tobrin::playerdata
