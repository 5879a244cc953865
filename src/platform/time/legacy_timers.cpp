/*
 * Moves old entries with a readable start time into the repository and leaves at most one entry
 * behind in the old store. TimeTracker calls it at each construction; once the entries have been
 * moved, a later call finds nothing to convert.
 */
#include "platform/time/legacy_timers.h"

#include "base/json.h"
#include "platform/storage/player_prefs.h"

namespace tobrin::platform {
namespace {

constexpr std::string_view kStoreName = "PersistedTimeStampManager";
constexpr const char* kTimeStampsKey = "timeStamps";
// The time-stamp manager still keeps this one in the same store.
constexpr std::string_view kStillInUse = "TournamentManagerLivesTimeStamp";

std::optional<TimerData> Convert(const std::string& identifier, const JsonValue& entry) {
  // An entry whose start does not match the format is dropped. A missing duration becomes 0, which
  // makes a timer that has already expired.
  const auto start = DateTime::TryParseExact(entry["ts"].TryString().value_or(""), "yyyy-MM-dd HH:mm:ss");
  if (!start) return std::nullopt;
  return TimerData{identifier, start->ToUnixSeconds(), entry["du"].TryInt().value_or(0)};
}

}  // namespace

void UpgradeLegacyTimers(TimerRepository& repository) {
  const JsonValue stored = ParseJson(QuorvelPlayerPrefs::GetSignedString(kStoreName));
  const Hashtable timeStamps = stored[kTimeStampsKey].TryMap().value_or(Hashtable());

  std::vector<TimerData> converted;
  Hashtable kept;
  for (const auto& [identifier, entry] : timeStamps) {
    if (identifier == kStillInUse) {
      kept.Set(identifier, entry);
    } else if (const std::optional<TimerData> timer = Convert(identifier, entry)) {
      converted.push_back(*timer);
    }
  }
  // An entry leaves the old store only after the repository has it. Should it ever be read again,
  // AddTimers skips the name.
  repository.AddTimers(converted);
  QuorvelPlayerPrefs::SetSignedString(kStoreName, WriteJson(Hashtable{{kTimeStampsKey, kept}}));
}

}  // namespace tobrin::platform
